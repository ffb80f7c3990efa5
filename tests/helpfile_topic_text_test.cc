// The decoded topic as its reader sees it: how the delimiters of a line pair,
// which target each cross reference takes, and the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpfile/topic_text.h"

namespace {

// A line as "text[link]>target": `|` in place of `]` for a cross reference
// that its line ended, `-` for one the keyword record lists no target for.
std::string Shown(const helpfile::TopicText& text, std::size_t l) {
  std::string shown;
  for (const helpfile::TextRun& run : text.lines[l].runs) {
    if (run.link == helpfile::kPlainRun) {
      shown += run.text;
      continue;
    }
    const helpfile::TextLink& link = text.links[run.link];
    EXPECT_EQ(link.line, l);
    EXPECT_EQ(text.lines[l].text.substr(link.begin, link.end - link.begin), run.text);
    shown += "[" + run.text + (link.closed ? "]" : "|") + ">" +
             (link.target ? std::to_string(*link.target) : "-");
  }
  return shown;
}

TEST(HelpfileTopicText, DelimitersPairWithinALineAndTakeTargetsInTurn) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::uint16_t> targets;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no lines", {}, {}, {}},
      {"plain lines", {"Title", "", "  text  "}, {}, {"Title", "", "  text  "}},
      {"two on a line", {"a \x02" "b\x02 c \x02" "dd\x02"}, {4, 7}, {"a [b]>4 c [dd]>7"}},
      {"runs and tilde groups are plain characters by now", {"~~ \x02~x~\x02 ----"}, {1},
       {"~~ [~x~]>1 ----"}},
      {"reading order across lines; an empty one is a place",
       {"\x02one\x02", "x\x02\x02y", "\x02three\x02"}, {5, 6, 7}, {"[one]>5", "x[]>6y", "[three]>7"}},
      {"side by side", {"\x02" "a\x02\x02" "b\x02"}, {1, 2}, {"[a]>1[b]>2"}},
      // A lone delimiter runs to the line's end and takes the next target, so
      // the pairs after it keep the targets the compiler gave them.
      {"a lone delimiter", {"a \x02open", "\x02x\x02"}, {3, 4}, {"a [open|>3", "[x]>4"}},
      {"a lone delimiter at the end", {"end \x02", "\x02x\x02"}, {3, 4}, {"end [|>3", "[x]>4"}},
      {"the third of three", {"\x02" "a\x02 b \x02" "c"}, {1, 2}, {"[a]>1 b [c|>2"}},
      {"no cross reference spans two lines", {"\x02" "a", "b\x02"}, {1, 2}, {"[a|>1", "b[|>2"}},
      {"more cross references than targets", {"\x02" "a\x02 \x02" "b\x02"}, {9}, {"[a]>9 [b]>-"}},
      {"more targets than cross references", {"\x02" "a\x02"}, {1, 2, 3}, {"[a]>1"}},
  };
  for (const Case& c : cases) {
    helpfile::TopicText text = helpfile::MakeTopicText(c.lines, c.targets);
    std::vector<std::string> shown;
    for (std::size_t l = 0; l < text.lines.size(); ++l) shown.push_back(Shown(text, l));
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

TEST(HelpfileTopicText, TitleIsTheFirstLinesText) {
  struct Case {
    std::vector<std::string> lines;
    std::string title;
  };
  const Case cases[] = {
      {{}, ""},
      {{"", "second"}, ""},
      {{"  \x02" "Exit\x02 procedure ", "x"}, "  Exit procedure "},
      {{"lone \x02" "mark"}, "lone mark"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpfile::TopicTitle(helpfile::MakeTopicText(c.lines, {1})), c.title);
  }
}

}  // namespace
