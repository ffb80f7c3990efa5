// A topic laid out for the screen as the IDE's help window shows it
// (helpfile/help_window.h): its lines wrapped or cut at the text width,
// the delimiters taken out and the place of every cross reference noted.
// Columns count bytes of topic text: one byte, one cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "helpfile/topic_text.h"
#include "viewer/document.h"

namespace viewer {

inline constexpr long kNoTarget = -1;
inline constexpr std::size_t kNotShown = static_cast<std::size_t>(-1);

struct LinkSpan {
  std::size_t row = kNotShown;  // kNotShown: cut off with the rest of its line
  std::size_t begin = 0;  // first column of the cross reference's text
  std::size_t end = 0;    // one past its last column
  long target = kNoTarget;  // topic it leads to; kNoTarget when the record lists none
};

struct TopicLayout {
  std::size_t topic = 0;
  // The window the IDE opens empty: topic 0 or no topic, reached by a
  // cross reference or the index.
  bool empty = false;
  helpfile::TopicText text;
  std::string title;              // the first line's text, or empty
  std::vector<std::string> rows;  // what the window shows, row by row
  std::vector<LinkSpan> links;    // link j is cross reference j
  std::size_t width = 0;          // of the widest row
};

/// Lays out topic `topic` at text width `width`, its delimiters paired as
/// helpfile/topic_text.h says.
TopicLayout LayoutTopic(std::size_t topic, const TopicRecord& record, std::size_t width);

/// Lays the same topic out again at another width.
void Rewrap(TopicLayout& layout, std::size_t width);

/// Each cross reference's text between `[` and `]`, as a topic is printed
/// into a pipe.
std::vector<std::string> BracketedRows(const TopicLayout& layout);

}  // namespace viewer
