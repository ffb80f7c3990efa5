/*
 * Turns the index entries of a parsed help file into what a window shows: sorted, merged,
 * numbered, grouped under headings and laid out in rows. BuildIndexView sorts entry numbers
 * instead of entries, so the caller's index keeps its order and a view entry can name the one it
 * came from. Groups and screen rows hold ranges into the view's entries, not copies, and mean
 * something only beside that view. Both searches walk the entries in showing order, so they find
 * what stands first on the screen.
 */
#include "helpfile/index_view.h"

#include <algorithm>

#include "common/keyword_order.h"
#include "common/text.h"

namespace helpfile {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareKeywords(text.substr(0, prefix.size()), prefix) == 0;
}

// The file's entries in showing order, before merging.
std::vector<std::size_t> ShowingOrder(const std::vector<IndexEntry>& index) {
  std::vector<std::size_t> order(index.size());
  for (std::size_t e = 0; e < order.size(); ++e) order[e] = e;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    int by_keyword = CompareKeywords(index[a].keyword, index[b].keyword);
    if (by_keyword != 0) return by_keyword < 0;
    return index[a].topic < index[b].topic;
  });
  return order;
}

// Spelling is compared exactly here, though the sort ignores case: "Exit", "EXIT", "Exit" leading
// to topics 1, 2, 3 stand together, yet no two neighbours match and all three keep number 0.
void NumberRuns(std::vector<IndexViewEntry>& entries) {
  for (std::size_t start = 0; start < entries.size();) {
    std::size_t end = start + 1;
    while (end < entries.size() && entries[end].keyword == entries[start].keyword) ++end;
    if (end - start > 1) {
      for (std::size_t i = start; i < end; ++i) entries[i].number = static_cast<unsigned>(i - start + 1);
    }
    start = end;
  }
}

}  // namespace

std::string IndexHeading(std::string_view keyword) {
  if (keyword.empty() || IsDigit(static_cast<unsigned char>(keyword[0]))) return {};
  return std::string(1, static_cast<char>(UpperByte(static_cast<unsigned char>(keyword[0]))));
}

IndexView BuildIndexView(const std::vector<IndexEntry>& index) {
  IndexView view;
  for (std::size_t e : ShowingOrder(index)) {
    const IndexEntry& entry = index[e];
    // Equal but for case and leading to the same topic: one entry, spelled
    // as the last of them in the file's index (the stable sort keeps the
    // file's order among them). The compiler puts a keyword read later in
    // front of equal ones, so that is the spelling the source has first.
    if (!view.entries.empty() && view.entries.back().topic == entry.topic &&
        CompareKeywords(view.entries.back().keyword, entry.keyword) == 0) {
      // The entry number is replaced along with the spelling: if entries 4 "exit" and 7 "Exit"
      // both lead to topic 2, the view keeps "Exit" with entry 7.
      view.entries.back() = IndexViewEntry{entry.keyword, 0, e, entry.topic};
      continue;
    }
    view.entries.push_back(IndexViewEntry{entry.keyword, 0, e, entry.topic});
  }
  // Numbering waits until merging is done, or entries about to be merged would be counted in a
  // run.
  NumberRuns(view.entries);
  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    std::string heading = IndexHeading(view.entries[i].keyword);
    // Only the last group is compared, so a group is one unbroken stretch of entries.
    if (view.groups.empty() || view.groups.back().heading != heading) {
      view.groups.push_back(IndexViewGroup{heading, i, i});
    }
    view.groups.back().end = i + 1;
  }
  return view;
}

std::string EntryText(const IndexViewEntry& entry) {
  if (entry.number == 0) return entry.keyword;
  return entry.keyword + " [" + std::to_string(entry.number) + "]";
}

std::optional<std::size_t> FindKeywordEntry(const IndexView& view, std::string_view prefix) {
  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    if (StartsWithFolded(view.entries[i].keyword, prefix)) return i;
  }
  return std::nullopt;
}

// Gives a number in the file's index, while FindKeywordEntry gives a position in the view. The
// view is built anew on each call, sort included.
std::optional<std::size_t> FindKeyword(const std::vector<IndexEntry>& index,
                                       std::string_view keyword) {
  if (keyword.empty()) return std::nullopt;
  for (const IndexViewEntry& entry : BuildIndexView(index).entries) {
    if (CompareKeywords(entry.keyword, keyword) == 0) return entry.entry;
  }
  return std::nullopt;
}

std::vector<IndexScreenRow> IndexScreenRows(const IndexView& view) {
  std::vector<IndexScreenRow> rows;
  rows.push_back({IndexScreenRow::kTitle, std::string(kIndexTitle), 0, 0});
  for (const IndexViewGroup& group : view.groups) {
    rows.push_back({IndexScreenRow::kBlank, {}, 0, 0});
    rows.push_back({IndexScreenRow::kHeading, group.heading, 0, 0});
    rows.push_back({IndexScreenRow::kBlank, {}, 0, 0});
    // A group with first 4 and end 7 gives the rows (4, 2) and (6, 1).
    for (std::size_t i = group.first; i < group.end; i += 2) {
      rows.push_back({IndexScreenRow::kEntries, {}, i, std::min<std::size_t>(2, group.end - i)});
    }
  }
  return rows;
}

std::size_t SecondColumn(std::size_t width) { return width / 2; }

// One column less than half keeps a gap between the columns: width 76 puts the second at 38 and
// allows 37 characters. Very narrow widths still get 1.
std::size_t EntryColumns(std::size_t width) { return width / 2 > 1 ? width / 2 - 1 : 1; }

}  // namespace helpfile
