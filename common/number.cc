/*
 * Converts decimal or $-prefixed hexadecimal text to a 16-bit number, and a 16-bit number back to
 * decimal. ParseInt16 tries a digits-only path first and leaves blanks, signs, hex and longer text
 * to the general one. Both keep the low 16 bits and note whether the value fitted; a failure
 * carries a position counted from 1.
 */
#include "common/number.h"

#include <cstdint>

namespace {

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

ParsedNumber Failure(std::size_t index) {
  ParsedNumber result;
  result.error_position = static_cast<std::uint16_t>(index + 1);
  return result;
}

// Reads digits from `i` to the end; the text must hold at least one.
// Returns false with `i` at the failing character.
bool ReadHex(std::string_view text, std::size_t& i, std::uint32_t& value) {
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    int digit = HexDigit(static_cast<unsigned char>(text[i]));
    // A set top nibble would be shifted out, so $FFFFFFFF is read but one more digit fails, at
    // that digit.
    if (digit < 0 || (value & 0xF0000000u)) return false;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return true;
}

bool ReadDecimal(std::string_view text, std::size_t& i, std::uint32_t& value) {
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Below this bound, value * 10 + 9 is at most 2684354559, so 32 bits never wrap.
    if (c < '0' || c > '9' || value >= 268435456u) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

ParsedNumber ParseInt16(std::string_view text) {
  // Most numbers are one to nine decimal digits and nothing else, which
  // can neither overflow nor fail part way.
  if (!text.empty() && text.size() <= 9) {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; digits < text.size(); ++digits) {
      // Characters below '0' wrap to a huge unsigned value, so one test refuses both sides.
      unsigned digit = static_cast<unsigned char>(text[digits]) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    if (digits == text.size()) {
      ParsedNumber result;
      // 65535 becomes -1 and still counts as within 16 bits; 65536 becomes 0 and does not.
      result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
      result.within_16_bits = value <= 0xFFFFu;
      return result;
    }
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  std::uint32_t magnitude = 0;
  bool read = hex ? ReadHex(text, i, magnitude) : ReadDecimal(text, i, magnitude);
  if (!read) return Failure(i);
  std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : magnitude;
  // 2500000000 gets through ReadDecimal and is refused here, with the position just past the text.
  // Hex is exempt: $FFFFFFFF gives -1, marked as not within 16 bits.
  if (!hex && (value < INT32_MIN || value > INT32_MAX)) return Failure(text.size());
  ParsedNumber result;
  result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu));
  result.within_16_bits = value >= -32768 && value <= 0xFFFF;
  return result;
}

Text FormatDecimal(std::uint16_t value) {
  char digits[5];
  int count = 0;
  // Digits come out lowest first; testing at the end gives 0 its one digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<std::uint16_t>(value / 10);
  } while (value);
  Text result;
  for (int i = 0; i < count; ++i) result.bytes[i] = static_cast<unsigned char>(digits[count - 1 - i]);
  result.length = static_cast<std::uint8_t>(count);
  return result;
}
