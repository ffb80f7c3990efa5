/*
 * Turns the editor's UTF-8 text into code page 437 bytes, line by line, and such bytes back into
 * UTF-8. The way back does not restore a character that became '?' or the editor's own kind of
 * line end.
 */
#include "langserver/source_text.h"

#include <optional>

#include "common/codepage.h"
#include "langserver/positions.h"

namespace langserver {

void AppendSourceLine(std::string& out, std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    // Most of a source is ASCII, which stays as it is: taken a stretch at a time.
    std::size_t ascii = at;
    while (ascii < line.size() && static_cast<unsigned char>(line[ascii]) < 0x80) ++ascii;
    out.append(line.data() + at, ascii - at);
    at = ascii;
    if (at == line.size()) break;
    // NextCharacter moves `at` past the whole UTF-8 sequence, so the two bytes of "é" become the
    // single byte 0x82.
    char32_t c = NextCharacter(line, at);
    std::optional<unsigned char> mapped = codepage::FromUnicode(codepage::CodePage::k437, c);
    out.push_back(static_cast<char>(mapped ? *mapped : '?'));
  }
}

std::string SourceBytes(std::string_view text, const std::vector<std::uint32_t>& starts,
                        std::vector<std::uint32_t>* byte_starts) {
  std::string bytes;
  bytes.reserve(text.size() + starts.size());
  if (byte_starts) byte_starts->clear();
  for (std::uint32_t line = 0; line < starts.size(); ++line) {
    // Added before a line, not after it, so the last line gets no end: "a\nb" becomes "a\r\nb"
    // with starts 0 and 3.
    if (line > 0) bytes += "\r\n";
    if (byte_starts) byte_starts->push_back(static_cast<std::uint32_t>(bytes.size()));
    AppendSourceLine(bytes, LineText(text, starts, line));
  }
  return bytes;
}

std::string EditorText(std::string_view bytes) {
  return codepage::ToUtf8(codepage::CodePage::k437, bytes);
}

}  // namespace langserver
