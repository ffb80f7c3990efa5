// The index as the IDE's help window shows it: order, merging, numbering,
// headings, the rows of the window, type-ahead and keyword search.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "helpfile/index_view.h"

namespace {

using helpfile::IndexEntry;
using helpfile::IndexView;

// Entries in the file's order: keyword and topic.
std::vector<IndexEntry> Entries(const std::vector<std::pair<std::string, int>>& entries) {
  std::vector<IndexEntry> index;
  for (const auto& [keyword, topic] : entries) {
    IndexEntry entry;
    entry.keyword = keyword;
    entry.topic = static_cast<std::int16_t>(topic);
    index.push_back(entry);
  }
  return index;
}

// Headings in brackets, entries as text>topic.
std::string Shown(const IndexView& view) {
  std::string text;
  for (const helpfile::IndexViewGroup& group : view.groups) {
    text += (text.empty() ? "[" : " [") + group.heading + "]";
    for (std::size_t i = group.first; i < group.end; ++i) {
      text += " " + helpfile::EntryText(view.entries[i]) + ">" + std::to_string(view.entries[i].topic);
    }
  }
  return text;
}

TEST(IndexView, OrderMergingNumberingAndHeadings) {
  struct Case {
    std::vector<std::pair<std::string, int>> entries;
    std::string shown;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"Exit", 2}, {"Exit", 1}}, "[E] Exit [1]>1 Exit [2]>2"},
      // Not numbered: the equal spellings do not stand side by side.
      {{{"Exit", 3}, {"exit", 2}, {"Exit", 1}}, "[E] Exit>1 exit>2 Exit>3"},
      {{{"Gamma", 2}, {"gamma", 1}}, "[G] gamma>1 Gamma>2"},
      // In the file's order, which is the source's turned round.
      {{{"Watering", 1}, {"watering", 1}}, "[W] watering>1"},
      {{{"beta", 2}, {"Beta", 2}, {"BETA", 2}}, "[B] BETA>2"},
      {{{"2nd-week", 1}, {"alpha", 2}, {"~Tilde", 3}, {"\x8Erger", 4}},
       "[] 2nd-week>1 [A] alpha>2 [~] ~Tilde>3 [\x8E] \x8Erger>4"},
      // Entries without a topic go before those with one; equal but for case,
      // they too are one.
      {{{"Halt", 5}, {"halt", -1}, {"Halt", -1}}, "[H] Halt [1]>-1 Halt [2]>5"},
      {{{"beta", 1}, {"Alpha", 2}, {"apple", 3}, {"007", 4}}, "[] 007>4 [A] Alpha>2 apple>3 [B] beta>1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(helpfile::BuildIndexView(Entries(c.entries))), c.shown);
  }
}

TEST(IndexView, MergedEntryKeepsTheLastEntryOfTheFile) {
  IndexView view = helpfile::BuildIndexView(Entries({{"x", 1}, {"Watering", 1}, {"watering", 1}}));
  ASSERT_EQ(view.entries.size(), 2u);
  EXPECT_EQ(view.entries[0].keyword, "watering");
  EXPECT_EQ(view.entries[0].entry, 2u);
}

TEST(IndexView, WindowRowsHaveTitleBlanksHeadingsAndTwoColumns) {
  IndexView view = helpfile::BuildIndexView(
      Entries({{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}, {"b2", 2}}));
  std::string rows;
  for (const helpfile::IndexScreenRow& row : helpfile::IndexScreenRows(view)) {
    switch (row.kind) {
      case helpfile::IndexScreenRow::kTitle: rows += "T:" + row.text; break;
      case helpfile::IndexScreenRow::kBlank: rows += "."; break;
      case helpfile::IndexScreenRow::kHeading: rows += "H:" + row.text; break;
      case helpfile::IndexScreenRow::kEntries:
        for (std::size_t i = row.first; i < row.first + row.count; ++i) rows += view.entries[i].keyword + ",";
        break;
    }
    rows += " ";
  }
  EXPECT_EQ(rows, "T:Help index . H:A . a1,a2, a3, . H:B . b1,b2, ");
  EXPECT_EQ(helpfile::SecondColumn(77), 38u);
  EXPECT_EQ(helpfile::EntryColumns(77), 37u);
  EXPECT_EQ(helpfile::SecondColumn(97), 48u);
}

TEST(IndexView, TypeAheadFindsTheFirstEntryWithThePrefix) {
  IndexView view = helpfile::BuildIndexView(
      Entries({{"Assign", 1}, {"append", 2}, {"Assigned", 3}, {"Bit", 4}, {"#if", 5}}));
  // Entries: #if append Assign Assigned Bit
  struct Case {
    std::string prefix;
    std::optional<std::size_t> entry;
  };
  const Case cases[] = {
      {"", 0}, {"a", 1}, {"AS", 2}, {"assigne", 3}, {"b", 4}, {"#", 0}, {"c", std::nullopt}, {"assignedx", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpfile::FindKeywordEntry(view, c.prefix), c.entry) << c.prefix;
  }
  EXPECT_EQ(helpfile::FindKeywordEntry(helpfile::BuildIndexView({}), ""), std::nullopt);
}

TEST(IndexView, KeywordSearchTakesTheFirstEntryShown) {
  // The file lists the entry of topic 2 first; the window shows topic 1's
  // first, as "Exit [1]", and a search opens that one.
  std::vector<IndexEntry> index = Entries({{"Exit", 2}, {"Exit", 1}, {"Halt", 3}});
  EXPECT_EQ(helpfile::FindKeyword(index, "exit"), 1u);
  EXPECT_EQ(helpfile::FindKeyword(index, "HALT"), 2u);
  EXPECT_EQ(helpfile::FindKeyword(index, "Hal"), std::nullopt);
  EXPECT_EQ(helpfile::FindKeyword(index, ""), std::nullopt);
}

}  // namespace
