// The help file's index as a reader is shown it: every keyword sorted
// ignoring case, under a heading for its first letter. Keywords that do not
// begin with a letter come first, under the heading "#".
//
// Shared by every program that shows the index, so that the terminal viewer
// and the pages list it in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

struct IndexViewRow {
  bool heading = false;
  std::string text;        // the heading, or the keyword as the file holds it
  std::size_t entry = 0;   // keywords: the entry's number in the file's index
  std::int16_t topic = -1; // keywords: the entry's topic, -1 for none
};

struct IndexView {
  std::vector<IndexViewRow> rows;  // headings and keywords, in showing order
};

/// "A" to "Z" for a keyword that begins with that letter in either case,
/// "#" for any other keyword, the empty one included.
std::string IndexHeading(std::string_view keyword);

/// Keywords equal but for case keep the file's order.
IndexView BuildIndexView(const std::vector<IndexEntry>& index);

/// The row of the first keyword that begins with `prefix`, ignoring case;
/// none when no keyword does. The empty prefix finds the first keyword.
std::optional<std::size_t> FindKeywordRow(const IndexView& view, std::string_view prefix);

/// The first entry, in the file's index order, whose keyword equals
/// `keyword` ignoring case.
std::optional<std::size_t> FindKeyword(const std::vector<IndexEntry>& index,
                                       std::string_view keyword);

}  // namespace helpfile
