// The one number syntax of the tools (context labels, keyword labels, index
// labels, line numbers in report lines) and decimal text.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/text.h"

struct ParsedNumber {
  std::int16_t value = 0;            // low 16 bits of the number, signed; 0 on failure
  std::uint16_t error_position = 0;  // 1-based place of the failure, 0 on success
  // The number lies in -32768 to 65535, so that its low 16 bits are all of
  // it: what a label an author types anew must be.
  bool within_16_bits = false;
  bool Ok() const { return error_position == 0; }
};

/// Leading blanks, an optional sign, then decimal digits or `$` and
/// hexadecimal digits, and nothing after them. A number beyond 16 bits is
/// taken modulo 65536, as the compiler takes it.
ParsedNumber ParseInt16(std::string_view text);

/// Digits of `value` without leading zeros ("0" for zero).
Text FormatDecimal(std::uint16_t value);
