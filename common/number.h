// The one number syntax of the tools (context labels, keyword labels, index
// labels, line numbers in report lines) and decimal text.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/text.h"

struct ParsedNumber {
  std::int16_t value = 0;            // low 16 bits of the number, signed; 0 on failure
  std::uint16_t error_position = 0;  // 1-based place of the failure, 0 on success
  bool Ok() const { return error_position == 0; }
};

/// Leading blanks, an optional sign, then decimal digits or `$` and
/// hexadecimal digits, and nothing after them.
ParsedNumber ParseInt16(std::string_view text);

/// Digits of `value` without leading zeros ("0" for zero).
Text FormatDecimal(std::uint16_t value);
