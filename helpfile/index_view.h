// The help file's index as the IDE's help window shows it, shared by every
// program that shows the index:
// - entries sorted by keyword ignoring case, and among keywords equal but
//   for case by topic number (an entry without a topic, -1, first);
// - keywords equal but for case that lead to the same topic are one entry,
//   spelled as the last of them in the file's index, which is the first of
//   them in the source (the compiler puts a later one in front);
// - a run of entries spelled exactly alike is numbered "Exit [1]",
//   "Exit [2]", ...; a keyword search takes the first of the run;
// - a heading for every first character (a to z as A to Z); keywords that
//   begin with a digit share one blank heading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

struct IndexViewEntry {
  std::string keyword;     // as the file spells it
  unsigned number = 0;     // k of "[k]" in a run spelled alike; 0 when alone
  std::size_t entry = 0;   // its entry's number in the file's index
  std::int16_t topic = -1; // -1: no topic has the entry's label
};

struct IndexViewGroup {
  std::string heading;  // one character, or empty for the digits
  std::size_t first = 0, end = 0;  // its entries in IndexView::entries
};

struct IndexView {
  std::vector<IndexViewEntry> entries;  // in showing order
  std::vector<IndexViewGroup> groups;
};

/// The heading a keyword stands under.
std::string IndexHeading(std::string_view keyword);

IndexView BuildIndexView(const std::vector<IndexEntry>& index);

/// The entry as shown: its keyword, and " [k]" when it is numbered.
std::string EntryText(const IndexViewEntry& entry);

/// The first entry, in showing order, whose keyword begins with `prefix`,
/// ignoring case; none when no keyword does.
std::optional<std::size_t> FindKeywordEntry(const IndexView& view, std::string_view prefix);

/// The entry of the file's index that a search for `keyword` (ignoring
/// case) opens: the first such in showing order.
std::optional<std::size_t> FindKeyword(const std::vector<IndexEntry>& index,
                                       std::string_view keyword);

// The index window's rows at a text width: a "Help index" line, a blank
// line before and after every heading, the entries under a heading in two
// columns filled row by row.
inline constexpr std::string_view kIndexTitle = "Help index";

struct IndexScreenRow {
  enum Kind { kTitle, kBlank, kHeading, kEntries } kind = kBlank;
  std::string text;                        // the title or the heading
  std::size_t first = 0, count = 0;        // kEntries: entries first, first + 1 (count 1 or 2)
};

std::vector<IndexScreenRow> IndexScreenRows(const IndexView& view);

/// The column of the second entry of a row, and the widest an entry's
/// text may be in either column, at text width `width`.
std::size_t SecondColumn(std::size_t width);
std::size_t EntryColumns(std::size_t width);

}  // namespace helpfile
