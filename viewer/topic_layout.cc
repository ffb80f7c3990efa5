#include "viewer/topic_layout.h"

#include <algorithm>

#include "helpfile/format.h"

namespace viewer {

namespace {

constexpr char kMark = static_cast<char>(helpformat::kKeywordMark);

void CloseLink(LinkSpan link, std::size_t end, const TopicText& text, TopicLayout& layout) {
  link.end = end;
  std::size_t number = layout.links.size();
  if (number < text.keywords.size()) link.target = text.keywords[number];
  layout.links.push_back(link);
}

void LayoutLine(const std::string& line, const TopicText& text, TopicLayout& layout) {
  std::size_t row = layout.rows.size();
  std::string shown;
  bool open = false;
  LinkSpan link;
  for (char c : line) {
    if (c != kMark) {
      shown += c;
      continue;
    }
    if (!open) {
      link = LinkSpan{row, shown.size(), shown.size(), kNoTarget};
    } else {
      CloseLink(link, shown.size(), text, layout);
    }
    open = !open;
  }
  if (open) CloseLink(link, shown.size(), text, layout);
  layout.width = std::max(layout.width, shown.size());
  layout.rows.push_back(std::move(shown));
}

}  // namespace

TopicLayout LayoutTopic(std::size_t topic, const TopicText& text) {
  TopicLayout layout;
  layout.topic = topic;
  for (const std::string& line : text.lines) LayoutLine(line, text, layout);
  if (!layout.rows.empty()) layout.title = layout.rows.front();
  return layout;
}

std::vector<std::string> BracketedRows(const TopicLayout& layout) {
  std::vector<std::string> rows = layout.rows;
  // From the last link back, so that earlier columns stay valid.
  for (std::size_t j = layout.links.size(); j-- > 0;) {
    const LinkSpan& link = layout.links[j];
    rows[link.row].insert(link.end, "]");
    rows[link.row].insert(link.begin, "[");
  }
  return rows;
}

}  // namespace viewer
