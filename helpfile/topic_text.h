// A decoded topic as its reader sees it: every line a row of plain text and
// cross references, cross reference n leading to entry n of the topic's
// keyword record.
//
// How the delimiter characters (0x02) pair, the one rule for every program
// that shows a topic: within one line, in order, the first opens a cross
// reference and the next closes it. A delimiter left without a partner at
// the end of a line opens a cross reference that runs to the line's end and
// takes the next target, as the compiler closes a keyword left open at the
// end of a line; no cross reference spans two lines. The compiler writes
// every line with its delimiters paired, so the rule matters only for files
// that another writer made or that hold a 0x02 of the source's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpfile {

inline constexpr std::size_t kPlainRun = static_cast<std::size_t>(-1);

struct TextRun {
  std::string text;              // help text bytes, no delimiters
  std::size_t link = kPlainRun;  // number of the cross reference, or kPlainRun
};

struct TextLine {
  std::vector<TextRun> runs;  // no empty plain run; a cross reference may be empty
  std::string text;           // the runs' text one after the other
};

struct TextLink {
  std::size_t line = 0;
  std::size_t begin = 0, end = 0;       // columns of its text in the line's text
  std::optional<std::uint16_t> target;  // none when the keyword record lists none
  bool closed = true;                   // false: its line ended it
};

struct TopicText {
  std::vector<TextLine> lines;
  std::vector<TextLink> links;  // in reading order
};

/// Pairs the delimiters of a topic's decoded lines (0x02 kept in them) and
/// gives cross reference n the target keywords[n].
TopicText MakeTopicText(const std::vector<std::string>& lines,
                        const std::vector<std::uint16_t>& keywords);

/// A topic's title: the text of its first line, empty when it has none.
std::string_view TopicTitle(const TopicText& text);

}  // namespace helpfile
