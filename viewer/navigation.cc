#include "viewer/navigation.h"

#include <algorithm>

namespace viewer {

namespace {

void Remember(Viewer& v, const Place& place) {
  if (v.history.size() >= kHistorySteps) v.history.erase(v.history.begin());
  v.history.push_back(place);
}

}  // namespace

std::size_t MaxStart(std::size_t length, std::size_t in_view) {
  return length > in_view ? length - in_view : 0;
}

void Clamp(Viewer& v) {
  v.place.top = std::min(v.place.top, MaxStart(v.layout.rows.size(), BodyRows(v)));
  v.place.left = std::min(v.place.left, MaxStart(v.layout.width, BodyColumns(v)));
}

void Reveal(Viewer& v, std::size_t row, std::size_t begin, std::size_t end) {
  std::size_t rows = BodyRows(v);
  std::size_t columns = BodyColumns(v);
  if (row < v.place.top) v.place.top = row;
  if (row >= v.place.top + rows) v.place.top = row - rows + 1;
  if (end > v.place.left + columns) v.place.left = end - std::min(end, columns);
  if (begin < v.place.left) v.place.left = begin;
  Clamp(v);
}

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

std::optional<unsigned char> TextByte(const Viewer& v, char32_t c) {
  if (c < 32 || c == 127) return std::nullopt;
  return codepage::FromUnicode(v.page, c);
}

std::size_t BodyRows(const Viewer& v) {
  return v.height > 4 ? static_cast<std::size_t>(v.height - 3) : 1;
}

std::size_t BodyColumns(const Viewer& v) {
  return v.width > 3 ? static_cast<std::size_t>(v.width - 2) : 1;
}

bool OpenPlace(Viewer& v, Place place) {
  TopicRecord text;
  std::string error;
  if (!ReadTopic(v.doc, place.topic, text, error)) {
    v.message = "Topic " + std::to_string(place.topic) + " cannot be shown: " + error;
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

}  // namespace viewer
