#include <gtest/gtest.h>

#include <string>

#include "common/utf8.h"

namespace {

// One rule for both readers: the shortest sequence only, nothing past
// U+10FFFF; where no character begins, one byte stands for U+FFFD.
TEST(Utf8, OneRuleForEveryLead) {
  struct Case {
    std::string bytes;
    std::u32string stepped;  // NextCharacter from the start to the end
    bool well_formed;        // DecodeUtf8 gives those characters
  };
  const Case cases[] = {
      {"", U"", true},
      {"a~1", U"a~1", true},
      {"\xC2\xA0", U"\u00A0", true},
      {"\xDF\xBF", U"\u07FF", true},
      {"\xE2\x94\x80", U"\u2500", true},
      {"\xEF\xBF\xBD", U"\uFFFD", true},
      {"\xF0\x9F\x98\x80", U"\U0001F600", true},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
      {"\xC0\x80", U"\uFFFD\uFFFD", false},  // overlong leads
      {"\xC1\xBF", U"\uFFFD\uFFFD", false},
      {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // past U+10FFFF
      {"\xF7\xBF\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xFF", U"\uFFFD", false},
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},          // '/' in three bytes
      {"\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // and in four
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},          // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // U+110000
      {"\x80" "a", U"\uFFFDa", false},           // a continuation byte alone
      {"\xE2\x94", U"\uFFFD\uFFFD", false},      // cut short at the end
      {"\xE2" "a\x80", U"\uFFFDa\uFFFD", false},  // cut short by a lead
  };
  for (const Case& c : cases) {
    std::u32string stepped;
    for (std::size_t at = 0; at < c.bytes.size();) stepped += NextCharacter(c.bytes, at);
    EXPECT_EQ(stepped, c.stepped) << testing::PrintToString(c.bytes);
    std::optional<std::u32string> decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.has_value(), c.well_formed) << testing::PrintToString(c.bytes);
    if (decoded && c.well_formed) {
      EXPECT_EQ(*decoded, c.stepped);
    }
  }
}

}  // namespace
