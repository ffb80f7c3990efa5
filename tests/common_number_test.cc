/*
 * Pins down how decimal and $-prefixed hexadecimal text becomes a 16-bit number, and how a number
 * is written back as decimal digits. A parse yields a value, a flag telling whether the number
 * fitted, and an error position that is 0 on success.
 */
#include <gtest/gtest.h>

#include "common/number.h"

namespace {

struct ParseCase {
  const char* text;
  int value;
  int error_position;
};

// The low 16 bits, and whether they are the whole number.
TEST(ParseInt16, AcceptedTextsGiveLow16Bits) {
  struct Accepted {
    const char* text;
    int value;
    bool within_16_bits;
  };
  // The flag holds from -32768 to 65535, so 65535 fits although its value is -1. Beyond that the
  // low 16 bits remain: -32769 is FFFF7FFF in 32 bits, which leaves 7FFF, or 32767.
  const Accepted cases[] = {
      {"12", 12, true},         {" 12", 12, true},          {"+7", 7, true},
      {"-5", -5, true},         {" -5", -5, true},          {"00012", 12, true},
      {"$1F", 31, true},        {"$1f", 31, true},          {"-$10", -16, true},
      {"$FFFF", -1, true},      {"$8000", -32768, true},    {"-$8000", -32768, true},
      {"$10000", 0, false},     {"$FFFFFFFF", -1, false},   {"32767", 32767, true},
      {"32768", -32768, true},  {"65535", -1, true},        {"65536", 0, false},
      {"-32768", -32768, true}, {"-32769", 32767, false},   {"-$8001", 32767, false},
      {"2147483647", -1, false}, {"-2147483648", 0, false}, {"000065535", -1, true},
  };
  for (const Accepted& c : cases) {
    ParsedNumber parsed = ParseInt16(c.text);
    EXPECT_EQ(parsed.value, c.value) << "'" << c.text << "'";
    EXPECT_EQ(parsed.error_position, 0) << "'" << c.text << "'";
    EXPECT_EQ(parsed.within_16_bits, c.within_16_bits) << "'" << c.text << "'";
  }
}

TEST(ParseInt16, FailuresGiveZeroAndThePlace) {
  // Positions count from 1, and text that ends too early fails one past its end: a lone minus
  // gives 2. 2147483648 still fits 32 unsigned bits and fails after its tenth digit, at 11;
  // 4294967296 does not and fails on that digit, at 10.
  const ParseCase cases[] = {
      {"", 0, 1},          {"  ", 0, 3},         {"-", 0, 2},       {"+", 0, 2},
      {"$", 0, 2},         {"-$", 0, 3},         {"12 ", 0, 3},     {"1 2", 0, 2},
      {"1a", 0, 2},        {"1.5", 0, 2},        {"1e3", 0, 2},     {"\t12", 0, 1},
      {"- 5", 0, 2},       {"--1", 0, 2},        {"$-10", 0, 2},    {"$1G", 0, 3},
      {"2147483648", 0, 11}, {"$100000000", 0, 10}, {"4294967296", 0, 10},
      {"-2147483649", 0, 12},
  };
  for (const ParseCase& c : cases) {
    ParsedNumber parsed = ParseInt16(c.text);
    EXPECT_EQ(parsed.value, 0) << "'" << c.text << "'";
    EXPECT_EQ(parsed.error_position, c.error_position) << "'" << c.text << "'";
  }
}

TEST(FormatDecimal, DigitsWithoutLeadingZeros) {
  EXPECT_EQ(FormatDecimal(123).View(), "123");
  EXPECT_EQ(FormatDecimal(0).View(), "0");
  EXPECT_EQ(FormatDecimal(65535).View(), "65535");
  EXPECT_EQ(FormatDecimal(10).View(), "10");
}

}  // namespace
