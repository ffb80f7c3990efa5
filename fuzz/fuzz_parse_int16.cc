// ParseInt16 against a plain reading of the number rules, and the decimal
// text of every 16-bit value read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/number.h"
#include "fuzz_support.h"

namespace {

struct Expected {
  std::int16_t value = 0;
  std::uint16_t error_position = 0;
};

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDecimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leading blanks, a sign, '$' and hex digits or decimal digits, nothing
// after them; failure at the offending character (1-based) or just past the
// end. The value is kept in 64 bits, so the overflow limits are checked
// against the number itself rather than against a 32-bit register.
Expected Reference(std::string_view text) {
  auto fail_at = [](std::size_t index) {
    Expected failed;
    failed.error_position = static_cast<std::uint16_t>(index + 1);
    return failed;
  };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return fail_at(i);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (hex) {
      int digit = HexValue(text[i]);
      if (digit < 0) return fail_at(i);
      if (value * 16 > 0xFFFFFFFFull) return fail_at(i);  // a set bit would leave 32 bits
      value = value * 16 + static_cast<unsigned>(digit);
    } else {
      if (!IsDecimal(text[i])) return fail_at(i);
      if (value >= 268435456ull) return fail_at(i);
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
  }
  std::int64_t signed_value = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  if (!hex && (signed_value < -2147483648ll || signed_value > 2147483647ll)) return fail_at(text.size());
  Expected result;
  result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(signed_value & 0xFFFF));
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz_support::AsText(data, size);
  ParsedNumber got = ParseInt16(text);
  Expected want = Reference(text);
  if (got.error_position != want.error_position) {
    fuzz_support::Fail("error position differs", std::to_string(want.error_position),
                       std::to_string(got.error_position));
  }
  if (got.value != want.value) {
    fuzz_support::Fail("value differs", std::to_string(want.value), std::to_string(got.value));
  }

  if (size >= 2) {
    std::uint16_t number = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    Text digits = FormatDecimal(number);
    fuzz_support::Expect(digits.length >= 1 && digits.length <= 5, "decimal text of 1 to 5 digits");
    ParsedNumber back = ParseInt16(digits.View());
    fuzz_support::Expect(back.Ok() && static_cast<std::uint16_t>(back.value) == number,
                         "decimal text does not read back");
  }
  return 0;
}
