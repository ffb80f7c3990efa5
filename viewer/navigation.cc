/*
 * Opens topics and empty windows, scrolls within them and keeps the way back. Visit and VisitEmpty
 * go through OpenPlace and record the old place only when it succeeds; Back reopens recorded
 * places without recording the one it leaves. OpenPlace replaces layout and place together, and on
 * failure changes only the message.
 */
#include "viewer/navigation.h"

#include <algorithm>

#include "helpfile/help_window.h"
#include "viewer/status_line.h"

namespace viewer {

namespace {

void Remember(Viewer& v, const Place& place) {
  // At the limit the oldest place is dropped to make room.
  if (v.history.size() >= kHistorySteps) v.history.erase(v.history.begin());
  v.history.push_back(place);
}

}  // namespace

std::size_t MaxStart(std::size_t length, std::size_t in_view) {
  // The test keeps the unsigned subtraction from wrapping: 30 rows with 20 in view give 10, 5 rows
  // give 0.
  return length > in_view ? length - in_view : 0;
}

void Clamp(Viewer& v) {
  v.place.top = std::min(v.place.top, MaxStart(v.layout.rows.size(), BodyRows(v)));
}

void Reveal(Viewer& v, std::size_t row) {
  std::size_t rows = BodyRows(v);
  if (row < v.place.top) v.place.top = row;
  // With 20 rows in view from top 0, row 25 moves top to 6, so it becomes the bottom row.
  if (row >= v.place.top + rows) v.place.top = row - rows + 1;
  Clamp(v);
}

bool Visit(Viewer& v, std::size_t topic) {
  // Copied first, because OpenPlace overwrites v.place.
  Place from = v.place;
  if (!OpenPlace(v, Place{topic, 0, std::nullopt, false})) return false;
  Remember(v, from);
  return true;
}

void VisitEmpty(Viewer& v, long target) {
  Place from = v.place;
  // Topic 0 stays topic 0; any other target is no topic of this file.
  std::size_t topic = target == 0 ? 0 : TopicCount(v.doc);
  if (!OpenPlace(v, Place{topic, 0, std::nullopt, true})) return;
  Remember(v, from);
}

void Back(Viewer& v) {
  // Places that no longer open are discarded on the way; if none is left, the current view stays.
  while (!v.history.empty()) {
    Place place = v.history.back();
    v.history.pop_back();
    if ((place.empty || place.topic < TopicCount(v.doc)) && OpenPlace(v, place)) return;
  }
}

std::optional<unsigned char> TextByte(const Viewer& v, char32_t c) {
  if (c < 32 || c == 127) return std::nullopt;
  return codepage::FromUnicode(v.page, c);
}

std::size_t BodyRows(const Viewer& v) {
  // Computed as a signed number, so a tiny terminal still yields one row rather than a wrapped
  // count.
  int rows = v.height - 2 - StatusRows(v);
  return rows > 1 ? static_cast<std::size_t>(rows) : 1;
}

std::size_t BodyColumns(const Viewer& v) { return helpfile::TextWidth(v.width); }

bool OpenPlace(Viewer& v, Place place) {
  if (place.empty) {
    v.layout = TopicLayout{};
    v.layout.topic = place.topic;
    v.layout.empty = true;
  } else {
    TopicRecord text;
    std::string error;
    if (!ReadTopic(v.doc, place.topic, text, error)) {
      v.message = "Topic " + std::to_string(place.topic) + " cannot be shown: " + error;
      return false;
    }
    v.layout = LayoutTopic(place.topic, text, BodyColumns(v));
  }
  if (place.selected && *place.selected >= v.layout.links.size()) place.selected.reset();
  // Clamp works on v.layout and v.place, so both must be set before it runs.
  v.place = place;
  if (v.hit && (v.hit->at.topic != place.topic || place.empty)) v.hit.reset();
  Clamp(v);
  v.message.clear();
  return true;
}

}  // namespace viewer
