// Between the source's places (lines and columns from 1, a column per
// character) and the editor's (lines from 0, columns in the units of the
// position encoding).
#pragma once

#include <cstdint>
#include <string_view>

#include "langserver/documents.h"
#include "langserver/json_fields.h"
#include "langserver/positions.h"

namespace langserver {

struct SourcePlace {
  std::uint32_t line = 0;    // from 1
  std::uint32_t column = 0;  // from 1: the character under the editor's cursor
};

SourcePlace SourcePlaceOf(const Document& document, Position position, PositionEncoding encoding);

/// Columns `first` to `last` (inclusive) of source line `line`.
Range RangeOfColumns(const Document& document, std::uint32_t line, std::uint32_t first, std::uint32_t last,
                     PositionEncoding encoding);
/// The whole of source line `line`, without its line end.
Range RangeOfLine(const Document& document, std::uint32_t line, PositionEncoding encoding);

Json LocationJson(std::string_view uri, Range range);

}  // namespace langserver
