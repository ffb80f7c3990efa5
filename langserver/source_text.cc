#include "langserver/source_text.h"

#include <optional>

#include "common/codepage.h"
#include "langserver/positions.h"

namespace langserver {

void AppendSourceLine(std::string& out, std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    unsigned char byte = static_cast<unsigned char>(line[at]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    char32_t c = NextCharacter(line, at);
    std::optional<unsigned char> mapped = codepage::FromUnicode(codepage::CodePage::k437, c);
    out.push_back(static_cast<char>(mapped ? *mapped : '?'));
  }
}

std::string SourceBytes(std::string_view text, const std::vector<std::uint32_t>& starts) {
  std::string bytes;
  bytes.reserve(text.size() + starts.size());
  for (std::uint32_t line = 0; line < starts.size(); ++line) {
    if (line > 0) bytes += "\r\n";
    AppendSourceLine(bytes, LineText(text, starts, line));
  }
  return bytes;
}

std::string EditorText(std::string_view bytes) {
  return codepage::ToUtf8(codepage::CodePage::k437, bytes);
}

}  // namespace langserver
