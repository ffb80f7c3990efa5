/*
 * Converts between the editor's line-and-unit positions and byte offsets in its UTF-8 text. The
 * table from LineStarts must belong to the very text passed along with it to LineText and
 * OffsetOf. OffsetOf cuts out the line, has CharactersBefore turn units into a count of
 * characters, then walks that many characters to reach the byte; UnitsOf goes from characters back
 * to units.
 */
#include "langserver/positions.h"

#include <algorithm>

namespace langserver {

// A line end that closes the text still opens an empty last line: "a\r\nb\n" gives 0, 3, 5.
std::vector<std::uint32_t> LineStarts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c == '\r') {
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
      starts.push_back(static_cast<std::uint32_t>(at + 1));
    } else if (c == '\n') {
      starts.push_back(static_cast<std::uint32_t>(at + 1));
    }
  }
  return starts;
}

std::string_view LineText(std::string_view text, const std::vector<std::uint32_t>& starts, std::uint32_t line) {
  if (line >= starts.size()) return {};
  std::size_t begin = starts[line];
  std::size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  // LF goes before CR so that CR LF loses both; the checks against `begin` keep an empty line from
  // reaching into the one before.
  if (end > begin && text[end - 1] == '\n') --end;
  if (end > begin && text[end - 1] == '\r') --end;
  return text.substr(begin, end - begin);
}

namespace {

std::uint32_t UnitsOfCharacter(char32_t c, std::size_t bytes, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return static_cast<std::uint32_t>(bytes);
  // From U+10000 on, UTF-16 needs a surrogate pair.
  return c >= 0x10000 ? 2 : 1;
}

}  // namespace

std::uint32_t CharactersBefore(std::string_view line, std::uint32_t units, PositionEncoding encoding) {
  std::uint32_t characters = 0;
  std::uint32_t used = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t start = at;
    char32_t c = NextCharacter(line, at);
    used += UnitsOfCharacter(c, at - start, encoding);
    // With UTF-16 and `units` 2, a letter followed by an emoji uses 1, then 3, so the result is 1
    // character.
    if (used > units) break;
    ++characters;
  }
  return characters;
}

std::uint32_t UnitsOf(std::string_view line, std::uint32_t characters, PositionEncoding encoding) {
  std::uint32_t units = 0;
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < characters && at < line.size(); ++i) {
    std::size_t start = at;
    char32_t c = NextCharacter(line, at);
    units += UnitsOfCharacter(c, at - start, encoding);
  }
  return units;
}

std::size_t OffsetOf(std::string_view text, const std::vector<std::uint32_t>& starts, Position position,
                     PositionEncoding encoding) {
  if (position.line >= starts.size()) return text.size();
  std::string_view line = LineText(text, starts, position.line);
  std::uint32_t characters = CharactersBefore(line, position.character, encoding);
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < characters; ++i) NextCharacter(line, at);
  return starts[position.line] + at;
}

}  // namespace langserver
