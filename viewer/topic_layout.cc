/*
 * Lays a topic record out as rows of text with a span for each cross reference, and can lay the
 * same kept text out again at another width or print the links in brackets.
 */
#include "viewer/topic_layout.h"

#include <algorithm>

#include "helpfile/help_window.h"

namespace viewer {

TopicLayout LayoutTopic(std::size_t topic, const TopicRecord& record, std::size_t width) {
  TopicLayout layout;
  layout.topic = topic;
  layout.text = helpfile::MakeTopicText(record.lines, record.keywords);
  layout.title = std::string(helpfile::TopicTitle(layout.text));
  Rewrap(layout, width);
  return layout;
}

void Rewrap(TopicLayout& layout, std::size_t width) {
  layout.rows.clear();
  layout.links.clear();
  layout.width = 0;
  // Each link starts as not shown; only those that a row reports below get a place, so index j
  // stays cross reference j.
  for (const helpfile::TextLink& link : layout.text.links) {
    layout.links.push_back(LinkSpan{kNotShown, 0, 0, link.target ? static_cast<long>(*link.target) : kNoTarget});
  }
  if (layout.empty) return;
  for (helpfile::WindowRow& row : helpfile::WindowRows(layout.text, width)) {
    for (const helpfile::RowLink& link : row.links) {
      LinkSpan& span = layout.links[link.link];
      // The row is pushed after this loop, so the current size is its index.
      span.row = layout.rows.size();
      span.begin = link.begin;
      span.end = link.end;
    }
    layout.width = std::max(layout.width, row.text.size());
    layout.rows.push_back(std::move(row.text));
  }
}

std::vector<std::string> BracketedRows(const TopicLayout& layout) {
  std::vector<std::string> rows = layout.rows;
  // From the last link back, so that earlier columns stay valid.
  for (std::size_t j = layout.links.size(); j-- > 0;) {
    const LinkSpan& link = layout.links[j];
    if (link.row == kNotShown) continue;
    // The end goes in first, since `[` would shift it: span 2 to 5 of "abcdefg" gives "ab[cde]fg".
    rows[link.row].insert(link.end, "]");
    rows[link.row].insert(link.begin, "[");
  }
  return rows;
}

}  // namespace viewer
