/*
 * Tests the bounded Text type, which holds at most 255 bytes, and the functions that cut, join,
 * search, compare and fold it. Positions count from 1, and 0 means not found. Excess length is cut
 * off silently.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

TEST(BoundedText, StoreKeepsTheFirstBytesOfCapacity) {
  Text t;
  StoreText(t, 5, "abcdefghij");
  EXPECT_EQ(t.View(), "abcde");
  StoreText(t, 160, std::string(300, 'x'));
  EXPECT_EQ(t.length, 160);
  EXPECT_EQ(MakeText(std::string(300, 'y')).length, 255);
}

TEST(BoundedText, SubTextClampsStartAndCount) {
  struct Case {
    // A start below 1 becomes 1 with the count unchanged, so -5 and 2 give ab. In the last row
    // start plus count is 32768, one more than 16 signed bits hold.
    int start, count;
    const char* expected;
  } cases[] = {{2, 3, "bcd"}, {0, 2, "ab"}, {-5, 2, "ab"}, {6, 5, "f"},
               {7, 1, ""},    {2, -1, ""},  {1, 0, ""},    {1, 32767, "abcdef"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SubText("abcdef", static_cast<std::int16_t>(c.start), static_cast<std::int16_t>(c.count)).View(),
              c.expected)
        << c.start << "," << c.count;
  }
}

TEST(BoundedText, JoinStopsAt255) {
  Text joined = JoinText(std::string(250, 'z'), "abcdefghij");
  EXPECT_EQ(joined.length, 255);
  EXPECT_EQ(joined.View().substr(250), "abcde");
  EXPECT_EQ(JoinText("ab", "cd").View(), "abcd");
}

TEST(BoundedText, FindText) {
  EXPECT_EQ(FindText(" ", "abc def"), 4);
  EXPECT_EQ(FindText("", "abc"), 0);
  EXPECT_EQ(FindText("abcd", "abc"), 0);
  // The try at position 1 fails on its third letter, and the search must resume at 2, inside the
  // part already matched.
  EXPECT_EQ(FindText("aab", "aaab"), 2);
  EXPECT_EQ(FindText("cd", "abcabcd"), 6);
  EXPECT_EQ(FindText("x", "abc"), 0);
}

TEST(BoundedText, CompareIsUnsignedThenShorterFirst) {
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_LT(CompareText("Z", "a"), 0);
  // As a signed char 0xE9 would be negative and sort before z.
  EXPECT_GT(CompareText("\xE9", "z"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
  EXPECT_LT(CompareText("", "a"), 0);
  EXPECT_GT(CompareText("abd", "abc"), 0);
}

TEST(TextUtilities, UpperFoldsOnlyAtoZ) {
  // The backquote and the brace are the neighbours of a and z, and must stay unchanged.
  EXPECT_EQ(Upper("az_AZ{`\xE9").View(), "AZ_AZ{`\xE9");
  EXPECT_EQ(CharText(0).length, 1);
  EXPECT_TRUE(EqualsUpper("%eNd", "%END"));
  EXPECT_FALSE(EqualsUpper("%END ", "%END"));
}

TEST(TextUtilities, CharPositions) {
  EXPECT_EQ(CharPos("a b c", ' '), 2);
  EXPECT_EQ(LastCharPos("a b c", ' '), 4);
  EXPECT_EQ(CharPos("abc", ' '), 0);
  EXPECT_EQ(LastCharPos("", ' '), 0);
}

}  // namespace
