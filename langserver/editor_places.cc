#include "langserver/editor_places.h"

#include <string>

namespace langserver {
namespace {

std::string_view SourceLine(const Document& document, std::uint32_t line) {
  return line == 0 ? std::string_view() : LineText(document.text, document.starts, line - 1);
}

}  // namespace

SourcePlace SourcePlaceOf(const Document& document, Position position, PositionEncoding encoding) {
  std::string_view line = LineText(document.text, document.starts, position.line);
  return SourcePlace{position.line + 1, CharactersBefore(line, position.character, encoding) + 1};
}

Range RangeOfColumns(const Document& document, std::uint32_t line, std::uint32_t first, std::uint32_t last,
                     PositionEncoding encoding) {
  std::string_view text = SourceLine(document, line);
  std::uint32_t editor_line = line == 0 ? 0 : line - 1;
  std::uint32_t start = UnitsOf(text, first > 0 ? first - 1 : 0, encoding);
  // The inclusive last column from 1 equals the exclusive end from 0: columns 3 to 5 of "abcdef"
  // become 2 to 5.
  std::uint32_t end = UnitsOf(text, last, encoding);
  return Range{{editor_line, start}, {editor_line, std::max(start, end)}};
}

Range RangeOfLine(const Document& document, std::uint32_t line, PositionEncoding encoding) {
  std::string_view text = SourceLine(document, line);
  std::uint32_t editor_line = line == 0 ? 0 : line - 1;
  // The byte count is at least the character count, so it covers the whole line.
  return Range{{editor_line, 0}, {editor_line, UnitsOf(text, static_cast<std::uint32_t>(text.size()), encoding)}};
}

Json LocationJson(std::string_view uri, Range range) {
  return Json{{"uri", uri}, {"range", RangeJson(range)}};
}

}  // namespace langserver
