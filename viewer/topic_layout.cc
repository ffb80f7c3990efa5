#include "viewer/topic_layout.h"

#include <algorithm>

#include "helpfile/topic_text.h"

namespace viewer {

TopicLayout LayoutTopic(std::size_t topic, const TopicRecord& text) {
  helpfile::TopicText shown = helpfile::MakeTopicText(text.lines, text.keywords);
  TopicLayout layout;
  layout.topic = topic;
  for (helpfile::TextLine& line : shown.lines) {
    layout.width = std::max(layout.width, line.text.size());
    layout.rows.push_back(std::move(line.text));
  }
  for (const helpfile::TextLink& link : shown.links) {
    layout.links.push_back(LinkSpan{link.line, link.begin, link.end,
                                    link.target ? static_cast<long>(*link.target) : kNoTarget});
  }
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
