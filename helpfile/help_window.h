// What the IDE's help window shows of a topic, zoomed to a screen of a given
// width: the rules every program that previews a topic follows (the index
// window's rules are in index_view.h).
//
// - The text area is the screen's width less 3 (the frame, a margin, the
//   scroll bar): 77 columns at 80.
// - Each LF byte in a line is not drawn and shifts the line right by 11
//   blanks.
// - A line that begins with a blank is never wrapped: it is cut at the
//   edge. Any other line wider than the area W breaks at the last blank at
//   or before column W + 1 that is not inside a cross reference: the row
//   holds what stands before that blank, the next row begins right after
//   it (so further blanks stay). Where no such blank is, a cross reference
//   that fits in a row and crosses the edge begins the next row; else the
//   row is cut at the edge: the rest of a plain word is lost with the blank
//   after it, the rest of a cross reference is lost and the text after it
//   continues.
// - Topic 0, and a cross reference or index entry that leads to no topic,
//   open an empty window.
#pragma once

#include <cstddef>
#include <vector>

#include "helpfile/topic_text.h"

namespace helpfile {

inline constexpr int kIdeScreenWidth = 80;
inline constexpr std::size_t kLineFeedShift = 11;

/// Columns of topic text on a screen `screen_width` wide (at least 1).
std::size_t TextWidth(int screen_width);

struct RowLink {
  std::size_t link = 0;           // the cross reference's number in the topic
  std::size_t begin = 0, end = 0;  // its columns in the row
};

struct WindowRow {
  std::size_t line = 0;  // the topic line it shows a part of
  std::string text;
  std::vector<RowLink> links;
};

struct WrappedLine {
  std::vector<WindowRow> rows;
  std::size_t width = 0;  // of the line as drawn, LF shifts included
  bool lost = false;      // text was cut off: it shows incompletely
};

/// Line `line` of `text` as the window's rows at text width `width`.
WrappedLine WrapLine(const TopicText& text, std::size_t line, std::size_t width);

/// All rows of a topic at text width `width`.
std::vector<WindowRow> WindowRows(const TopicText& text, std::size_t width);

/// True when the window opens empty for a target: topic 0, or none.
bool OpensEmpty(long topic);

}  // namespace helpfile
