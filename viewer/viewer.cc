#include "viewer/viewer.h"

#include <algorithm>

namespace viewer {

namespace {

std::string Num(std::size_t value) { return std::to_string(value); }

std::size_t MaxStart(std::size_t length, std::size_t in_view) {
  return length > in_view ? length - in_view : 0;
}

void Clamp(Viewer& v) {
  v.place.top = std::min(v.place.top, MaxStart(v.layout.rows.size(), BodyRows(v)));
  v.place.left = std::min(v.place.left, MaxStart(v.layout.width, BodyColumns(v)));
}

// Scrolls the least that brings row `row`, columns [begin, end), into view.
void Reveal(Viewer& v, std::size_t row, std::size_t begin, std::size_t end) {
  std::size_t rows = BodyRows(v);
  std::size_t columns = BodyColumns(v);
  if (row < v.place.top) v.place.top = row;
  if (row >= v.place.top + rows) v.place.top = row - rows + 1;
  if (end > v.place.left + columns) v.place.left = end - std::min(end, columns);
  if (begin < v.place.left) v.place.left = begin;
  Clamp(v);
}

void Remember(Viewer& v, const Place& place) {
  if (v.history.size() >= kHistorySteps) v.history.erase(v.history.begin());
  v.history.push_back(place);
}

// Opens another topic at its top, remembering where the reader was.
bool Visit(Viewer& v, std::size_t topic) {
  Place from = v.place;
  if (!OpenPlace(v, Place{topic, 0, 0, std::nullopt})) return false;
  Remember(v, from);
  return true;
}

void Back(Viewer& v) {
  while (!v.history.empty()) {
    Place place = v.history.back();
    v.history.pop_back();
    if (place.topic < TopicCount(v.doc) && OpenPlace(v, place)) return;
  }
}

void Select(Viewer& v, std::size_t link) {
  v.place.selected = link;
  const LinkSpan& span = v.layout.links[link];
  Reveal(v, span.row, span.begin, span.end);
}

void StepLink(Viewer& v, bool forward) {
  std::size_t count = v.layout.links.size();
  if (count == 0) return;
  if (!v.place.selected) {
    Select(v, forward ? 0 : count - 1);
  } else {
    Select(v, forward ? (*v.place.selected + 1) % count : (*v.place.selected + count - 1) % count);
  }
}

void Follow(Viewer& v) {
  if (!v.place.selected) return;
  long target = v.layout.links[*v.place.selected].target;
  if (target == kNoTarget) {
    v.message = "This cross reference leads nowhere: its topic's keyword record lists no target";
  } else if (static_cast<std::size_t>(target) >= TopicCount(v.doc)) {
    v.message = "This cross reference leads to topic " + Num(static_cast<std::size_t>(target)) +
                ", which does not exist";
  } else {
    Visit(v, static_cast<std::size_t>(target));
  }
}

void Scroll(Viewer& v, long rows) {
  long top = static_cast<long>(v.place.top) + rows;
  v.place.top = top < 0 ? 0 : static_cast<std::size_t>(top);
  Clamp(v);
}

void ScrollSideways(Viewer& v, bool right) {
  v.place.left = right ? v.place.left + kSideStep : v.place.left - std::min(v.place.left, kSideStep);
  Clamp(v);
}

std::optional<unsigned char> TextByte(const Viewer& v, char32_t c) {
  if (c < 32 || c == 127) return std::nullopt;
  return codepage::FromUnicode(v.page, c);
}

void ShowHit(Viewer& v, const Hit& hit) {
  if (hit.at.topic != v.place.topic && !Visit(v, hit.at.topic)) return;
  v.hit = hit;
  Reveal(v, hit.at.row, hit.at.column, hit.at.column + hit.length);
}

void SearchOn(Viewer& v, bool after_hit) {
  TextPlace from{v.place.topic, v.place.top, 0};
  if (after_hit && v.hit && v.hit->at.topic == v.place.topic) {
    from = v.hit->at;
    ++from.column;
  }
  std::optional<Hit> hit = SearchTopics(v.doc, v.search, from);
  if (!hit) {
    v.hit.reset();
    v.message = "Not found";
    return;
  }
  v.message.clear();
  ShowHit(v, *hit);
}

void RunSearchPrompt(Viewer& v) {
  if (!v.prompt.empty()) {
    std::string pattern;
    for (char32_t c : v.prompt) {
      std::optional<unsigned char> byte = TextByte(v, c);
      if (!byte) {  // no topic can hold a character its code page lacks
        v.search.clear();
        v.hit.reset();
        v.message = "Not found";
        return;
      }
      pattern += static_cast<char>(*byte);
    }
    v.search = pattern;
  }
  if (v.search.empty()) return;
  SearchOn(v, false);
}

void RunGotoPrompt(Viewer& v) {
  if (v.prompt.empty() || v.prompt.size() > 9) return;
  std::size_t topic = 0;
  for (char32_t c : v.prompt) topic = topic * 10 + (c - U'0');
  if (topic >= TopicCount(v.doc)) {
    v.message = "No topic " + Num(topic) + ": the file has " + Num(TopicCount(v.doc)) + " topics";
    return;
  }
  Visit(v, topic);
}

void PromptKey(Viewer& v, const Key& key) {
  bool digits_only = v.mode == Mode::kGotoPrompt;
  switch (key.name) {
    case KeyName::kEscape:
      v.mode = Mode::kTopic;
      return;
    case KeyName::kBackspace:
      if (!v.prompt.empty()) v.prompt.pop_back();
      return;
    case KeyName::kEnter:
      v.mode = Mode::kTopic;
      v.message.clear();
      if (digits_only) {
        RunGotoPrompt(v);
      } else {
        RunSearchPrompt(v);
      }
      return;
    case KeyName::kCharacter:
      if (digits_only ? (key.character >= U'0' && key.character <= U'9')
                      : key.character >= 32 && key.character != 127) {
        v.prompt += key.character;
      }
      return;
    default:
      return;
  }
}

// ---- the index --------------------------------------------------------

std::size_t IndexRows(const Viewer& v) { return v.index.view.rows.size(); }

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
    v.message = "No topic for \"" + codepage::ToUtf8(v.page, row.text) + "\"";
    return;
  }
  v.mode = Mode::kTopic;
  v.message.clear();
  Visit(v, static_cast<std::size_t>(row.topic));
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

// ---- the keys page and the topic --------------------------------------

void KeysKey(Viewer& v, const Key& key) {
  std::size_t most = MaxStart(KeyHelp().size(), BodyRows(v));
  switch (key.name) {
    case KeyName::kUp: if (v.keys_top > 0) --v.keys_top; return;
    case KeyName::kDown: v.keys_top = std::min(v.keys_top + 1, most); return;
    case KeyName::kPageDown: v.keys_top = most; return;
    case KeyName::kPageUp: v.keys_top = 0; return;
    case KeyName::kCharacter:
      if (key.character != U'q') return;
      [[fallthrough]];
    case KeyName::kEscape:
    case KeyName::kF1:
    case KeyName::kEnter: v.mode = Mode::kTopic; return;
    default: return;
  }
}

void StartPrompt(Viewer& v, Mode mode) {
  v.mode = mode;
  v.prompt.clear();
  v.message.clear();
}

void Edit(Viewer& v) {
  if (v.source.empty()) {
    v.message = "No source to edit: start Helpview with --source SOURCE";
    return;
  }
  v.request = Request::kEdit;
}

void CharacterKey(Viewer& v, char32_t c) {
  switch (c) {
    case U'b': Back(v); return;
    case U'i': OpenIndex(v); return;
    case U'/': StartPrompt(v, Mode::kSearchPrompt); return;
    case U'g': StartPrompt(v, Mode::kGotoPrompt); return;
    case U'n':
      if (v.search.empty()) {
        v.message = "No search yet: / starts one";
      } else {
        SearchOn(v, true);
      }
      return;
    case U'r': Reload(v); return;
    case U'e': Edit(v); return;
    case U'q': v.request = Request::kQuit; return;
    default: return;
  }
}

void TopicKey(Viewer& v, const Key& key) {
  long page = static_cast<long>(BodyRows(v));
  long all = static_cast<long>(v.layout.rows.size());
  switch (key.name) {
    case KeyName::kTab: StepLink(v, true); return;
    case KeyName::kBackTab: StepLink(v, false); return;
    case KeyName::kEnter: Follow(v); return;
    case KeyName::kBackspace:
    case KeyName::kAltF1: Back(v); return;
    case KeyName::kShiftF1: OpenIndex(v); return;
    case KeyName::kF1: v.mode = Mode::kKeys; v.keys_top = 0; return;
    case KeyName::kEscape: v.request = Request::kQuit; return;
    case KeyName::kUp: Scroll(v, -1); return;
    case KeyName::kDown: Scroll(v, 1); return;
    case KeyName::kPageUp: Scroll(v, -page); return;
    case KeyName::kPageDown: Scroll(v, page); return;
    case KeyName::kHome: Scroll(v, -all); return;
    case KeyName::kEnd: Scroll(v, all); return;
    case KeyName::kLeft: ScrollSideways(v, false); return;
    case KeyName::kRight: ScrollSideways(v, true); return;
    case KeyName::kCharacter: CharacterKey(v, key.character); return;
  }
}

}  // namespace

std::size_t BodyRows(const Viewer& v) {
  return v.height > 4 ? static_cast<std::size_t>(v.height - 3) : 1;
}

std::size_t BodyColumns(const Viewer& v) {
  return v.width > 3 ? static_cast<std::size_t>(v.width - 2) : 1;
}

bool OpenPlace(Viewer& v, Place place) {
  TopicText text;
  std::string error;
  if (!ReadTopic(v.doc, place.topic, text, error)) {
    v.message = "Topic " + Num(place.topic) + " cannot be shown: " + error;
    return false;
  }
  v.layout = LayoutTopic(place.topic, text);
  if (place.selected && *place.selected >= v.layout.links.size()) place.selected.reset();
  v.place = place;
  if (v.hit && v.hit->at.topic != place.topic) v.hit.reset();
  Clamp(v);
  v.message.clear();
  return true;
}

bool StartViewer(Viewer& v, Document doc, std::size_t topic, std::string& error) {
  v.doc = std::move(doc);
  BuildIndex(v);
  if (!OpenPlace(v, Place{topic, 0, 0, std::nullopt})) {
    error = v.message;
    return false;
  }
  return true;
}

void HandleKey(Viewer& v, const Key& key) {
  v.request = Request::kNone;
  switch (v.mode) {
    case Mode::kTopic:
      v.message.clear();
      TopicKey(v, key);
      return;
    case Mode::kIndex: IndexKey(v, key); return;
    case Mode::kKeys: KeysKey(v, key); return;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: PromptKey(v, key); return;
  }
}

void Resize(Viewer& v, int width, int height) {
  v.width = width;
  v.height = height;
  Clamp(v);
  RevealIndexRow(v);
  v.keys_top = std::min(v.keys_top, MaxStart(KeyHelp().size(), BodyRows(v)));
}

bool Reload(Viewer& v, bool quiet) {
  Document fresh;
  std::string error;
  if (!LoadDocument(v.doc.path, fresh, error)) {
    v.message = "Not read again, the last good version stays: " + error;
    return false;
  }
  if (TopicCount(fresh) == 0) {
    v.message = "Not read again, the last good version stays: the file has no topics";
    return false;
  }
  v.doc = std::move(fresh);
  BuildIndex(v);
  Place place = v.place;
  std::string note;
  if (place.topic >= TopicCount(v.doc)) {
    note = "Topic " + Num(place.topic) + " is no longer in the file";
    place = Place{};
  }
  v.hit.reset();
  if (!OpenPlace(v, place)) return false;
  if (!note.empty()) {
    v.message = note;
  } else if (!quiet) {
    v.message = "Read again: " + Num(TopicCount(v.doc)) + " topics";
  }
  return true;
}

const std::vector<std::string>& KeyHelp() {
  static const std::vector<std::string> rows = {
      "Tab            select the next cross reference",
      "Shift+Tab      select the previous cross reference",
      "Enter          follow the selected cross reference",
      "Backspace, b   back to the previous topic (also Alt+F1)",
      "i              the index (also Shift+F1): type letters to find a keyword,",
      "               Backspace takes one back, Enter opens it, Esc returns",
      "/              search every topic, ignoring case",
      "n              the next hit of the last search",
      "g              go to a topic by its number",
      "Up, Down       scroll a line",
      "PgUp, PgDn     scroll a page",
      "Home, End      the top and the end of the topic",
      "Left, Right    scroll sideways when a line is wider than the window",
      "r              read the file again",
      "e              edit the source at the topic's label line (with --source)",
      "F1             this page",
      "q, Esc         quit",
  };
  return rows;
}

}  // namespace viewer
