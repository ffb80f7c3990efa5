/*
 * Changes the viewer's state in answer to keys, a new screen size or a fresh read of the file.
 * HandleKey passes each key to the handler of the current mode, and what the state cannot do
 * itself, editing and quitting, is left in `request` for the caller. Selection, scroll position
 * and messages all live in the shared Viewer, so StartViewer has to fill it before keys are
 * handled. Layout spans hold only for one width, which is why Resize lays the topic out again
 * before it checks the selection.
 */
#include "viewer/viewer.h"

#include <algorithm>

#include "viewer/index_keys.h"
#include "viewer/navigation.h"
#include "viewer/prompts.h"
#include "viewer/render.h"

namespace viewer {

namespace {

std::string Num(std::size_t value) { return std::to_string(value); }

// The link must have a row: callers check for kNotShown first, as the row goes straight to Reveal.
void Select(Viewer& v, std::size_t link) {
  v.place.selected = link;
  Reveal(v, v.layout.links[link].row);
}

// Tab and Shift+Tab: the next or previous cross reference that the window
// shows, round; those cut off with their line are passed over.
void StepLink(Viewer& v, bool forward) {
  std::size_t count = v.layout.links.size();
  // With none selected, the walk starts just before the first (or after the
  // last) cross reference.
  std::size_t at = v.place.selected ? *v.place.selected : (forward ? count - 1 : 0);
  // With three links and none selected, forward tries 0, 1, 2 and backward 2, 1, 0. With link 2
  // selected, forward starts at (2 + 1) % 3 = 0. Running to step == count comes back to the
  // selected link itself, so a lone shown link is selected again, and the walk ends even when
  // every link is cut off.
  for (std::size_t step = v.place.selected ? 1 : 0; step <= count && count > 0; ++step) {
    std::size_t link = v.place.selected ? (forward ? (at + step) % count : (at + count - step) % count)
                                        : (forward ? step % count : (count - 1 - step % count));
    if (v.layout.links[link].row != kNotShown) {
      Select(v, link);
      return;
    }
  }
}

void Follow(Viewer& v) {
  if (!v.place.selected) return;
  long target = v.layout.links[*v.place.selected].target;
  // Topic 0, kNoTarget and numbers at or past the topic count open the empty window instead of a
  // topic.
  if (target <= 0 || static_cast<std::size_t>(target) >= TopicCount(v.doc)) {
    VisitEmpty(v, target);
  } else {
    Visit(v, static_cast<std::size_t>(target));
  }
}

void Scroll(Viewer& v, long rows) {
  // Signed, so that going above the start can be seen: top 2 and rows -5 give -3, which becomes 0.
  // The lower end is left to Clamp.
  long top = static_cast<long>(v.place.top) + rows;
  v.place.top = top < 0 ? 0 : static_cast<std::size_t>(top);
  Clamp(v);
}

// ---- the keys page and the topic --------------------------------------

void KeysKey(Viewer& v, const Key& key) {
  std::size_t most = MaxStart(KeyHelp().size(), BodyRows(v));
  switch (key.name) {
    case KeyName::kUp: if (v.keys_top > 0) --v.keys_top; return;
    case KeyName::kDown: v.keys_top = std::min(v.keys_top + 1, most); return;
    // The page keys jump to either end of this page, not by a screenful.
    case KeyName::kPageDown: v.keys_top = most; return;
    case KeyName::kPageUp: v.keys_top = 0; return;
    case KeyName::kCharacter:
      // Here q closes the keys page, while on a topic it quits; other characters do nothing.
      if (key.character != U'q') return;
      [[fallthrough]];
    case KeyName::kEscape:
    case KeyName::kF1:
    case KeyName::kEnter: v.mode = Mode::kTopic; return;
    default: return;
  }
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
    case U'n': SearchAgain(v); return;
    case U'r': Reload(v); return;
    case U'e': Edit(v); return;
    case U'q': v.request = Request::kQuit; return;
    default: return;
  }
}

void TopicKey(Viewer& v, const Key& key) {
  long page = static_cast<long>(BodyRows(v));
  // Home and End scroll by the whole row count, which reaches either end from anywhere: with 40
  // rows and top 12, Home gives -28, so 0, and End gives 52 for Clamp to bring back.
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
    case KeyName::kCharacter: CharacterKey(v, key.character); return;
    case KeyName::kLeft:
    case KeyName::kRight: return;  // the window wraps its lines: nothing lies beside it
  }
}

}  // namespace

// The document is moved into `v` before the topic is opened, so on failure `v` already holds it;
// the error text is the message OpenPlace left.
bool StartViewer(Viewer& v, Document doc, std::size_t topic, std::string& error) {
  v.doc = std::move(doc);
  BuildIndex(v);
  if (!OpenPlace(v, Place{topic, 0, std::nullopt, false})) {
    error = v.message;
    return false;
  }
  return true;
}

void HandleKey(Viewer& v, const Key& key) {
  // A request lasts for one key, so the caller must act on it before passing the next.
  v.request = Request::kNone;
  switch (v.mode) {
    case Mode::kTopic:
      // Cleared before the key is handled, so that a message the key itself sets stays on show.
      v.message.clear();
      TopicKey(v, key);
      break;
    case Mode::kIndex: IndexKey(v, key); break;
    case Mode::kKeys: KeysKey(v, key); break;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: PromptKey(v, key); break;
  }
  // A status line that grew or shrank changes the rows in view.
  Clamp(v);
}

void Resize(Viewer& v, int width, int height) {
  v.width = width;
  v.height = height;
  // Needs the new size set above, and must come before the checks below, which read the new rows
  // and spans.
  Rewrap(v.layout, BodyColumns(v));
  v.hit.reset();  // its row and column were those of the old width
  // A link cut off at the new width has no row to show, so it cannot stay selected.
  if (v.place.selected && v.layout.links[*v.place.selected].row == kNotShown) v.place.selected.reset();
  Clamp(v);
  RevealIndexRow(v);
  v.keys_top = std::min(v.keys_top, MaxStart(KeyHelp().size(), BodyRows(v)));
}

bool Reload(Viewer& v, bool quiet) {
  // Read into a separate document, so that both early returns leave the shown one and its index
  // untouched.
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
  // A copy, so that it can be replaced when its topic is gone: topic 12 of a file that now has 10
  // falls back to the default Place.
  Place place = v.place;
  std::string note;
  if (place.topic >= TopicCount(v.doc)) {
    note = "Topic " + Num(place.topic) + " is no longer in the file";
    place = Place{};
  }
  v.hit.reset();
  if (!OpenPlace(v, place)) return false;
  // Set after OpenPlace, so the note is the message that remains; a lost topic is reported even
  // when `quiet` is set.
  if (!note.empty()) {
    v.message = note;
  } else if (!quiet) {
    v.message = "Read again: " + Num(TopicCount(v.doc)) + " topics";
  }
  return true;
}

}  // namespace viewer
