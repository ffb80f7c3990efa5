/*
 * Drives the index screen: keys become a new selection, a typed prefix, a scroll position or an
 * opened topic. BuildIndex must run first for a file, since the entries and rows it makes are what
 * the other functions search. IndexKey then dispatches each key, and successful moves and searches
 * finish in RevealIndexRow, which scrolls to the selection.
 */
#include "viewer/index_keys.h"

#include <algorithm>

#include "viewer/navigation.h"

namespace viewer {

namespace {

std::size_t EntryCount(const Viewer& v) { return v.index.view.entries.size(); }

// Two entries a row: Left and Right step one, Up and Down a row.
void MoveInIndex(Viewer& v, long entries) {
  if (EntryCount(v) == 0) return;
  long last = static_cast<long>(EntryCount(v)) - 1;
  // With 10 entries `last` is 9. End moves by 10, more than 9, and selects the last; Down moves by
  // 2 and selects the first. Home moves by -10 and selects the first; Left moves by -1 and selects
  // the last.
  if (!v.index.selected) {
    // The first move selects the first entry, or the last going back; Home
    // and End their own.
    bool to_last = entries > 0 ? entries > last : -entries <= last;
    v.index.selected = to_last ? static_cast<std::size_t>(last) : 0;
  } else {
    // The sum is signed, so a step back past the start is clamped to 0 instead of wrapping.
    v.index.selected = static_cast<std::size_t>(std::clamp(static_cast<long>(*v.index.selected) + entries, 0L, last));
  }
  // A move ends the type-ahead; the next character starts a new prefix.
  v.index.typed.clear();
  RevealIndexRow(v);
}

void TypeInIndex(Viewer& v) {
  if (v.index.typed.empty()) return;
  std::optional<std::size_t> entry = helpfile::FindKeywordEntry(v.index.view, v.index.typed);
  // On a miss the selection and the typed text both stay, so Backspace can return to a prefix that
  // matched.
  if (!entry) {
    v.message = "No keyword begins with \"" + codepage::ToUtf8(v.page, v.index.typed) + "\"";
    return;
  }
  v.message.clear();
  v.index.selected = *entry;
  RevealIndexRow(v);
}

void OpenIndexEntry(Viewer& v) {
  if (!v.index.selected) return;
  const helpfile::IndexViewEntry& entry = v.index.view.entries[*v.index.selected];
  v.mode = Mode::kTopic;
  // Cleared before the visit, because a failed Visit leaves its reason in the message.
  v.message.clear();
  // Target 0, a negative one or one past the last topic gets the empty window.
  if (entry.topic <= 0 || static_cast<std::size_t>(entry.topic) >= TopicCount(v.doc)) {
    VisitEmpty(v, entry.topic);
    return;
  }
  Visit(v, static_cast<std::size_t>(entry.topic));
}

// The row that shows `entry`.
std::size_t RowOf(const Viewer& v, std::size_t entry) {
  const std::vector<helpfile::IndexScreenRow>& rows = v.index.rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A row holds entries from `first` up to but not including `first + count`; headings and
    // blanks are skipped.
    if (rows[r].kind == helpfile::IndexScreenRow::kEntries && entry >= rows[r].first &&
        entry < rows[r].first + rows[r].count) {
      return r;
    }
  }
  return 0;
}

}  // namespace

void RevealIndexRow(Viewer& v) {
  IndexScreen& ix = v.index;
  std::size_t rows = BodyRows(v);
  if (ix.selected) {
    std::size_t row = RowOf(v, *ix.selected);
    // The heading above a group's first entries comes into view with them.
    std::size_t first = row >= 2 && ix.rows[row - 1].kind == helpfile::IndexScreenRow::kBlank ? row - 2 : row;
    if (first < ix.top) ix.top = first;
    // Runs after the heading adjustment, so in a very low window the selected row wins. With row
    // 7, its heading at 5 and two rows in view, top goes to 5 and then to 6.
    if (row >= ix.top + rows) ix.top = row - rows + 1;
  }
  ix.top = std::min(ix.top, MaxStart(ix.rows.size(), rows));
}

void IndexKey(Viewer& v, const Key& key) {
  // Steps count entries, two to a row: 20 rows in view make a page of 40.
  long page = 2 * static_cast<long>(BodyRows(v));
  long all = static_cast<long>(EntryCount(v));
  switch (key.name) {
    case KeyName::kEscape: v.mode = Mode::kTopic; v.message.clear(); return;
    case KeyName::kEnter: OpenIndexEntry(v); return;
    case KeyName::kLeft:
    case KeyName::kBackTab: MoveInIndex(v, -1); return;
    case KeyName::kRight:
    case KeyName::kTab: MoveInIndex(v, 1); return;
    case KeyName::kUp: MoveInIndex(v, -2); return;
    case KeyName::kDown: MoveInIndex(v, 2); return;
    case KeyName::kPageUp: MoveInIndex(v, -page); return;
    case KeyName::kPageDown: MoveInIndex(v, page); return;
    case KeyName::kHome: MoveInIndex(v, -all); return;
    case KeyName::kEnd: MoveInIndex(v, all); return;
    case KeyName::kF1: v.mode = Mode::kKeys; v.keys_top = 0; return;
    case KeyName::kBackspace:
      // TextByte gives one byte for each typed character, so dropping one byte removes exactly one
      // character.
      if (!v.index.typed.empty()) v.index.typed.pop_back();
      v.message.clear();
      TypeInIndex(v);
      return;
    case KeyName::kCharacter:
      if (std::optional<unsigned char> byte = TextByte(v, key.character)) {
        v.index.typed += static_cast<char>(*byte);
        TypeInIndex(v);
      }
      return;
    default: return;
  }
}

void OpenIndex(Viewer& v) {
  v.mode = Mode::kIndex;
  v.index.typed.clear();
  v.index.selected.reset();  // the index opens with nothing selected
  v.index.top = 0;
  v.message.clear();
}

// The rows are derived from the view, so the view comes first. The selection is dropped because it
// is a position in the old entries.
void BuildIndex(Viewer& v) {
  v.index.view = helpfile::BuildIndexView(v.doc.file.index);
  v.index.rows = helpfile::IndexScreenRows(v.index.view);
  v.index.selected.reset();
  v.index.top = 0;
  v.index.typed.clear();
}

}  // namespace viewer
