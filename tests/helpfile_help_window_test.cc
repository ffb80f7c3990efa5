// What the IDE's help window shows of a topic: the text width, how a line
// wraps or is cut, where cross references go, the LF byte, empty windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile/help_window.h"

namespace {

using helpfile::TextWidth;

std::string Rep(std::size_t n, char c) { return std::string(n, c); }

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Words of three letters from `first`, one blank between, `count` of them.
std::string Words(const char* stem, int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    if (!text.empty()) text += ' ';
    text += stem + std::string(i < 10 ? "0" : "") + std::to_string(i);
  }
  return text;
}

// The rows, each cross reference in brackets.
std::vector<std::string> Shown(const helpfile::WrappedLine& wrapped) {
  std::vector<std::string> rows;
  for (const helpfile::WindowRow& row : wrapped.rows) {
    std::string text = row.text;
    for (std::size_t j = row.links.size(); j-- > 0;) {
      text.insert(row.links[j].end, "]");
      text.insert(row.links[j].begin, "[");
    }
    rows.push_back(text);
  }
  return rows;
}

TEST(HelpWindow, TextAreaIsTheScreenLessThree) {
  EXPECT_EQ(TextWidth(80), 77u);
  EXPECT_EQ(TextWidth(100), 97u);
  EXPECT_EQ(TextWidth(40), 37u);
  EXPECT_EQ(TextWidth(2), 1u);
}

TEST(HelpWindow, LinesWrapAsTheIdeWrapsThem) {
  const std::string kLink = "\x02";
  struct Case {
    std::string line;  // decoded: 0x02 around each cross reference
    std::vector<std::string> rows;
    bool lost;
  };
  const std::string straddle = "a link that is long enough to straddle the edge of the row for sure";
  const Case cases[] = {
      {Rep(76, 'a') + " bbb", {Rep(76, 'a'), "bbb"}, false},
      {Rep(77, 'a') + " bbb", {Rep(77, 'a'), "bbb"}, false},
      {Rep(78, 'a') + " bbb", {Rep(77, 'a'), "bbb"}, true},
      {Rep(100, 'C'), {Rep(77, 'C')}, true},
      {Words("w", 0, 40), {Words("w", 0, 19), Words("w", 19, 19), Words("w", 38, 2)}, false},
      {("    " + Words("in", 0, 40)).substr(0, 160), {("    " + Words("in", 0, 20)).substr(0, 77)}, true},
      {Rep(40, 'q') + " " + Rep(40, 'r') + " " + Rep(40, 's'), {Rep(40, 'q'), Rep(40, 'r'), Rep(40, 's')}, false},
      {Rep(70, 'x') + " " + Rep(20, 'y'), {Rep(70, 'x'), Rep(20, 'y')}, false},
      // The row ends before the last blank that may end it: blanks before
      // that one stay at the row's end, where they show as nothing.
      {Rep(70, 'a') + "  " + Rep(10, 'b'), {Rep(70, 'a') + " ", Rep(10, 'b')}, false},
      {Rep(74, 'a') + "   bbb ccc", {Rep(74, 'a') + "  ", "bbb ccc"}, false},
      {Rep(77, 'y') + "  z", {Rep(77, 'y'), " z"}, false},
      {Repeated("word ", 14) + kLink + "a linked phrase that runs on" + kLink + " and more text after it to wrap",
       {Repeated("word ", 14).substr(0, 69), "[a linked phrase that runs on] and more text after it to wrap"}, false},
      {"lead " + kLink + straddle + kLink + " and then more words",
       {"lead [" + straddle + "] and", "then more words"}, false},
      {kLink + Rep(80, 'L') + kLink + " after", {"[" + Rep(77, 'L') + "]", " after"}, true},
      // Beyond the table: a cross reference glued to the word before it
      // begins the next row when it fits; a word cut runs up to a cross
      // reference.
      {Rep(70, 'g') + kLink + "glued link" + kLink + " x", {Rep(70, 'g'), "[glued link] x"}, false},
      {Rep(80, 'p') + kLink + "k" + kLink, {Rep(77, 'p'), "[k]"}, true},
      // An empty cross reference where a row ends stands in one row only.
      {Rep(70, 'g') + kLink + kLink + kLink + "glued link" + kLink + " x", {Rep(70, 'g'), "[][glued link] x"}, false},
      {"", {""}, false},
      {Rep(77, 'e'), {Rep(77, 'e')}, false},
  };
  for (const Case& c : cases) {
    helpfile::TopicText text = helpfile::MakeTopicText({c.line}, {1, 2});
    helpfile::WrappedLine wrapped = helpfile::WrapLine(text, 0, TextWidth(80));
    EXPECT_EQ(Shown(wrapped), c.rows) << c.line;
    EXPECT_EQ(wrapped.lost, c.lost) << c.line;
    EXPECT_EQ(wrapped.width, text.lines[0].text.size()) << c.line;
  }
}

TEST(HelpWindow, WidthFollowsTheScreen) {
  std::string line = Rep(90, 'a') + " " + Rep(5, 'b') + " c";
  helpfile::TopicText text = helpfile::MakeTopicText({line}, {});
  EXPECT_EQ(Shown(helpfile::WrapLine(text, 0, TextWidth(100))), (std::vector<std::string>{Rep(90, 'a') + " " + Rep(5, 'b'), "c"}));
  EXPECT_EQ(Shown(helpfile::WrapLine(text, 0, TextWidth(80))), (std::vector<std::string>{Rep(77, 'a'), Rep(5, 'b') + " c"}));
}

TEST(HelpWindow, LineFeedIsNotDrawnAndShiftsTheLine) {
  helpfile::TopicText text = helpfile::MakeTopicText({"ab\ncd \x02" "e\x02", Rep(70, 'f') + "\n"}, {4});
  helpfile::WrappedLine first = helpfile::WrapLine(text, 0, 77);
  EXPECT_EQ(Shown(first), (std::vector<std::string>{Rep(11, ' ') + "abcd [e]"}));
  EXPECT_EQ(first.width, 17u);
  // Shifted, the line begins with a blank: it is cut, not wrapped.
  helpfile::WrappedLine second = helpfile::WrapLine(text, 1, 77);
  EXPECT_EQ(Shown(second), (std::vector<std::string>{Rep(11, ' ') + Rep(66, 'f')}));
  EXPECT_TRUE(second.lost);
}

TEST(HelpWindow, RowsOfATopicKeepTheirLines) {
  helpfile::TopicText text = helpfile::MakeTopicText({"Title", Rep(40, 'q') + " " + Rep(40, 'r'), ""}, {});
  std::vector<helpfile::WindowRow> rows = helpfile::WindowRows(text, 77);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].line, 1u);
  EXPECT_EQ(rows[2].line, 1u);
  EXPECT_EQ(rows[3].line, 2u);
}

TEST(HelpWindow, TopicZeroAndNoTopicOpenEmpty) {
  EXPECT_TRUE(helpfile::OpensEmpty(0));
  EXPECT_TRUE(helpfile::OpensEmpty(-1));
  EXPECT_FALSE(helpfile::OpensEmpty(1));
}

}  // namespace
