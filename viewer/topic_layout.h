// A topic laid out for the screen: its rows as the author wrote them (no
// wrapping), with the keyword delimiters taken out and the place of every
// cross reference noted. Columns count bytes of topic text: one byte, one
// cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/document.h"

namespace viewer {

inline constexpr long kNoTarget = -1;

struct LinkSpan {
  std::size_t row = 0;
  std::size_t begin = 0;  // first column of the cross reference's text
  std::size_t end = 0;    // one past its last column
  long target = kNoTarget;  // topic it leads to; kNoTarget when the record lists none
};

struct TopicLayout {
  std::size_t topic = 0;
  std::string title;              // the first row, or empty
  std::vector<std::string> rows;  // topic text bytes without delimiters
  std::vector<LinkSpan> links;    // in reading order: link j is cross reference j
  std::size_t width = 0;          // of the widest row
};

/// Lays out topic `topic`, its delimiters paired as helpfile/topic_text.h
/// says.
TopicLayout LayoutTopic(std::size_t topic, const TopicRecord& text);

/// Each cross reference's text between `[` and `]`, as a topic is printed
/// into a pipe.
std::vector<std::string> BracketedRows(const TopicLayout& layout);

}  // namespace viewer
