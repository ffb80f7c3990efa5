// The index as readers are shown it: order ignoring case, letter headings,
// type-ahead and keyword lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile/index_view.h"

namespace {

using helpfile::IndexEntry;
using helpfile::IndexView;

std::vector<IndexEntry> Entries(const std::vector<std::string>& keywords) {
  std::vector<IndexEntry> index;
  for (std::size_t e = 0; e < keywords.size(); ++e) {
    IndexEntry entry;
    entry.keyword = keywords[e];
    entry.topic = static_cast<std::int16_t>(e);
    index.push_back(entry);
  }
  return index;
}

// Headings in brackets, keywords with the number of their entry.
std::string Shown(const IndexView& view) {
  std::string text;
  for (const helpfile::IndexViewRow& row : view.rows) {
    if (!text.empty()) text += ' ';
    text += row.heading ? "[" + row.text + "]" : row.text + "/" + std::to_string(row.entry);
  }
  return text;
}

TEST(IndexView, SortsIgnoringCaseUnderLetterHeadings) {
  struct Case {
    std::vector<std::string> keywords;
    std::string shown;
  };
  const Case cases[] = {
      {{}, ""},
      {{"beta", "Alpha", "apple"}, "[A] Alpha/1 apple/2 [B] beta/0"},
      // Equal but for case: the file's order stays.
      {{"exit", "Exit", "EXIT"}, "[E] exit/0 Exit/1 EXIT/2"},
      // Signs and digits come first under one heading, even those that sort
      // after the letters by byte value.
      {{"_Exit", "Zero", "$hex", "2D", ""}, "[#] /4 $hex/2 2D/3 _Exit/0 [Z] Zero/1"},
      {{"write", "Writeln", "WRITE"}, "[W] write/0 WRITE/2 Writeln/1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(helpfile::BuildIndexView(Entries(c.keywords))), c.shown);
  }
}

TEST(IndexView, RowsKeepTheirEntriesTopics) {
  std::vector<IndexEntry> index = Entries({"b", "a"});
  index[1].topic = -1;
  IndexView view = helpfile::BuildIndexView(index);
  ASSERT_EQ(view.rows.size(), 4u);
  EXPECT_EQ(view.rows[1].topic, -1);  // "a"
  EXPECT_EQ(view.rows[3].topic, 0);   // "b"
}

TEST(IndexView, TypeAheadFindsTheFirstKeywordWithThePrefix) {
  IndexView view =
      helpfile::BuildIndexView(Entries({"Assign", "append", "Assigned", "Bit", "#if"}));
  // Rows: [#] #if [A] append Assign Assigned [B] Bit
  struct Case {
    std::string prefix;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {
      {"", 1},     {"a", 3},  {"AS", 4},        {"assigne", 5},
      {"b", 7},    {"#", 1},  {"c", std::nullopt}, {"assignedx", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpfile::FindKeywordRow(view, c.prefix), c.row) << c.prefix;
  }
  EXPECT_EQ(helpfile::FindKeywordRow(helpfile::BuildIndexView({}), ""), std::nullopt);
}

TEST(IndexView, KeywordLookupTakesTheFirstEntryInFileOrder) {
  std::vector<IndexEntry> index = Entries({"Exit", "exit", "Halt"});
  EXPECT_EQ(helpfile::FindKeyword(index, "EXIT"), 0u);
  EXPECT_EQ(helpfile::FindKeyword(index, "halt"), 2u);
  EXPECT_EQ(helpfile::FindKeyword(index, "Hal"), std::nullopt);
  EXPECT_EQ(helpfile::FindKeyword(index, ""), std::nullopt);
}

}  // namespace
