#include "viewer/index_keys.h"

#include <algorithm>

#include "viewer/navigation.h"

namespace viewer {

namespace {

std::size_t IndexRows(const Viewer& v) { return v.index.view.rows.size(); }

// The keyword row nearest to `row` in the direction given.
std::optional<std::size_t> KeywordRowFrom(const Viewer& v, long row, int direction) {
  const std::vector<helpfile::IndexViewRow>& rows = v.index.view.rows;
  for (long r = row; r >= 0 && r < static_cast<long>(rows.size()); r += direction) {
    if (!rows[static_cast<std::size_t>(r)].heading) return static_cast<std::size_t>(r);
  }
  return std::nullopt;
}

void MoveInIndex(Viewer& v, long rows) {
  if (IndexRows(v) == 0) return;
  long last = static_cast<long>(IndexRows(v)) - 1;
  long to = std::clamp(static_cast<long>(v.index.selected) + rows, 0L, last);
  int direction = rows < 0 ? -1 : 1;
  std::optional<std::size_t> found = KeywordRowFrom(v, to, direction);
  if (!found) found = KeywordRowFrom(v, to, -direction);
  if (found) v.index.selected = *found;
  v.index.typed.clear();
  RevealIndexRow(v);
}

void TypeInIndex(Viewer& v) {
  if (v.index.typed.empty()) return;
  std::optional<std::size_t> row = helpfile::FindKeywordRow(v.index.view, v.index.typed);
  if (!row) {
    v.message = "No keyword begins with \"" + codepage::ToUtf8(v.page, v.index.typed) + "\"";
    return;
  }
  v.message.clear();
  v.index.selected = *row;
  RevealIndexRow(v);
}

void OpenIndexEntry(Viewer& v) {
  if (IndexRows(v) == 0) return;
  const helpfile::IndexViewRow& row = v.index.view.rows[v.index.selected];
  if (row.heading) return;
  if (row.topic < 0 || static_cast<std::size_t>(row.topic) >= TopicCount(v.doc)) {
    v.message = "No topic for \"" + codepage::GlyphsToUtf8(v.page, row.text) + "\"";
    return;
  }
  v.mode = Mode::kTopic;
  v.message.clear();
  Visit(v, static_cast<std::size_t>(row.topic));
}

}  // namespace

void RevealIndexRow(Viewer& v) {
  IndexScreen& ix = v.index;
  std::size_t rows = BodyRows(v);
  // The heading above a group's first keyword comes into view with it.
  std::size_t first = ix.selected > 0 && ix.view.rows[ix.selected - 1].heading ? ix.selected - 1
                                                                                 : ix.selected;
  if (first < ix.top) ix.top = first;
  if (ix.selected >= ix.top + rows) ix.top = ix.selected - rows + 1;
  ix.top = std::min(ix.top, MaxStart(IndexRows(v), rows));
}

void IndexKey(Viewer& v, const Key& key) {
  long page = static_cast<long>(BodyRows(v));
  switch (key.name) {
    case KeyName::kEscape: v.mode = Mode::kTopic; v.message.clear(); return;
    case KeyName::kEnter: OpenIndexEntry(v); return;
    case KeyName::kUp: MoveInIndex(v, -1); return;
    case KeyName::kDown: MoveInIndex(v, 1); return;
    case KeyName::kPageUp: MoveInIndex(v, -page); return;
    case KeyName::kPageDown: MoveInIndex(v, page); return;
    case KeyName::kHome: MoveInIndex(v, -static_cast<long>(IndexRows(v))); return;
    case KeyName::kEnd: MoveInIndex(v, static_cast<long>(IndexRows(v))); return;
    case KeyName::kF1: v.mode = Mode::kKeys; v.keys_top = 0; return;
    case KeyName::kBackspace:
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
  v.message.clear();
  RevealIndexRow(v);
}

void BuildIndex(Viewer& v) {
  v.index.view = helpfile::BuildIndexView(v.doc.file.index);
  v.index.selected = helpfile::FindKeywordRow(v.index.view, "").value_or(0);
  v.index.top = 0;
  v.index.typed.clear();
}

}  // namespace viewer
