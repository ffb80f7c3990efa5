// Places in an editor's text. The editor counts lines from 0 and columns
// in UTF-16 units (or in UTF-8 bytes when both sides agree on it); the
// analysis counts lines from 1 and columns in characters from 1, since each
// character of the editor's text is one byte of the source in the IDE's
// character set.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/utf8.h"

namespace langserver {

enum class PositionEncoding { kUtf16, kUtf8 };

struct Position {
  std::uint32_t line = 0;       // from 0
  std::uint32_t character = 0;  // units of the encoding, from 0
};

struct Range {
  Position start;
  Position end;
};

/// Offsets at which the lines of `text` start; a line ends at LF, CR LF or a
/// lone CR, and the text always has at least one line.
std::vector<std::uint32_t> LineStarts(std::string_view text);

/// Line `line` (from 0) of `text` without its line end; empty past the end.
std::string_view LineText(std::string_view text, const std::vector<std::uint32_t>& starts, std::uint32_t line);

/// The number of characters (code points) before the unit `units` of a
/// line; a place inside a character counts as before it, a place past the
/// end as the end.
std::uint32_t CharactersBefore(std::string_view line, std::uint32_t units, PositionEncoding encoding);

/// The units taken by the first `characters` characters of a line (fewer
/// when the line is shorter).
std::uint32_t UnitsOf(std::string_view line, std::uint32_t characters, PositionEncoding encoding);

/// The byte offset in `text` of a position; a position past the end of its
/// line is the end of the line, one past the last line the end of the text.
std::size_t OffsetOf(std::string_view text, const std::vector<std::uint32_t>& starts, Position position,
                     PositionEncoding encoding);

}  // namespace langserver
