// The author's checks: a source with each problem once gives each finding
// at its line and nothing else; options turn checks off and set the width.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "authoring/checks.h"

namespace {

std::string Source(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Line and check name of each finding.
std::vector<std::pair<std::uint32_t, std::string>> Found(const std::string& source,
                                                         const authoring::CheckOptions& options = {}) {
  authoring::Outline outline = authoring::ReadOutline(source);
  std::vector<std::pair<std::uint32_t, std::string>> found;
  for (const authoring::Finding& f : authoring::RunChecks(source, outline, options)) found.emplace_back(f.line, f.check);
  return found;
}

const std::string kEveryProblem = Source({
    "%OUTFILE p.hlp",                                   // 1
    "%0",                                               // 2
    "Contents",                                         // 3
    "See ~one~:1, ~two~:2 and ~three~:3.",              // 4
    "%1",                                               // 5
    "One",                                              // 6
    "Back to ~the start~:0. Also ~myself~:1.",          // 7: topic0, self-link
    "%2",                                               // 8: no-title
    "",                                                 // 9
    std::string(79, 'w'),                               // 10: wide
    "%3",                                               // 11
    "~~" + std::string(70, 'x') + "~~ ~a~:2",           // 12: 80 bytes, 74 shown
    std::string(170, 'c'),                              // 13: cut, wide
    "%4",                                               // 14: unreached
    "Nobody comes here",                                // 15
    "%INDEX",                                           // 16
    "One 1",                                            // 17
    "one 1",                                            // 18: twice
    "ONE 2",                                            // 19
    "start 0",                                          // 20: topic0
    "%END",                                             // 21
});

TEST(AuthoringChecks, EachProblemAtItsLineAndNothingElse) {
  EXPECT_EQ(Found(kEveryProblem), (std::vector<std::pair<std::uint32_t, std::string>>{
                                      {7, "topic0"},
                                      {7, "self-link"},
                                      {8, "no-title"},
                                      {10, "wide"},
                                      {13, "wide"},
                                      {13, "cut"},
                                      {14, "unreached"},
                                      {18, "twice"},
                                      {20, "topic0"},
                                  }));
}

// The help window's rule: a line that begins with a blank is cut, not
// wrapped; any other line wraps, and only a word wider than the window is
// cut. The lines of the wrapping table, at the 77 columns of an 80-column
// screen.
TEST(AuthoringChecks, WideIsWhatTheHelpWindowCuts) {
  auto words = [](const char* stem, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(stem) + (i < 10 ? "0" : "") + std::to_string(i);
    return text;
  };
  struct Case {
    std::string line;
    std::string message;  // empty: no finding
  };
  const Case cases[] = {
      {std::string(76, 'a') + " bbb", ""},
      {std::string(77, 'a') + " bbb", ""},
      {std::string(78, 'a') + " bbb", "Warning: Line is 82 columns wide and holds a word the help window cuts at 77"},
      {std::string(100, 'C'), "Warning: Line is 100 columns wide and holds a word the help window cuts at 77"},
      {words("w", 40), ""},
      {("    " + words("in", 40)).substr(0, 160),
       "Warning: Line is 160 columns wide and begins with a blank: the help window cuts it at 77"},
      {" " + std::string(76, 'k'), ""},
      {std::string(40, 'q') + " " + std::string(40, 'r') + " " + std::string(40, 's'), ""},
      {std::string(77, 'y') + "  z", ""},
      {"word word word word word word word word word word word word word word ~a linked phrase that runs on~:1 "
       "and more text after it to wrap", ""},
      {"~" + std::string(80, 'L') + "~:1 after",
       "Warning: Line is 86 columns wide and holds a word the help window cuts at 77"},
      // The width counts what the window shows: no tildes, no labels.
      {"~~" + std::string(74, 'x') + "~~ ~a~:1 ~b~:1", ""},
      // An LF is drawn as 11 blanks in front: short, the line still fits.
      {"ab\ncd", ""},
      {"ab\n" + std::string(70, 'c'),
       "Warning: Line is 83 columns wide and begins with a blank: the help window cuts it at 77"},
  };
  for (const Case& c : cases) {
    std::string source = Source({"%OUTFILE w.hlp", "%1", "Title", c.line, "%INDEX", "Title 1", "%END"});
    authoring::Outline outline = authoring::ReadOutline(source);
    std::vector<authoring::Finding> found;
    for (authoring::Finding& f : authoring::RunChecks(source, outline, {})) {
      if (f.check == "wide") found.push_back(std::move(f));
    }
    std::string message = found.empty() ? "" : found[0].message;
    EXPECT_EQ(message, c.message) << c.line;
    EXPECT_LE(found.size(), 1u) << c.line;
  }
}

TEST(AuthoringChecks, CleanSourceHasNoFindings) {
  EXPECT_TRUE(Found(Source({"%OUTFILE c.hlp", "%1", "Title", "See ~two~:2 and ~three~:3.", "%2", "Two",
                            "See ~three~:3.", "%3", "Three", "%INDEX", "Two 2", "three 3", "%END"}))
                  .empty());
}

// A cross reference whose label names no topic, or that names none, goes to
// the compiler's fallback topic 2; in topic 2 that is its own topic, which
// is no second fault (the compiler reports the first). An index line
// without a keyword makes no entry, so it reaches nothing.
TEST(AuthoringChecks, WhatFollowsFromAnotherFaultIsNotFound) {
  EXPECT_EQ(Found(Source({"%OUTFILE c.hlp", "%0", "Zero", "See ~one~:1 and ~two~:2.", "%1", "One",
                          "Back to ~Zero~:0.", "%2", "Two", "Lost in ~far~:99 and ~here~.", "%INDEX", "One 1",
                          " Two 2", "%END"})),
            (std::vector<std::pair<std::uint32_t, std::string>>{{7, "topic0"}}));
  EXPECT_EQ(Found(Source({"%OUTFILE c.hlp", "%0", "Zero", "%1", "One", "%INDEX", " One 1", "%END"})),
            (std::vector<std::pair<std::uint32_t, std::string>>{{4, "unreached"}}));
}

TEST(AuthoringChecks, LoneLineFeedsFoundOnceWithTheirCount) {
  // The first CR LF straddles two blocks of sixteen bytes.
  std::string source = "%OUTFILE xy.hlp\r\n%1\r\nTitle\r\nab\ncd\r\n\nef\r\n%INDEX\r\n%END\r\n";
  authoring::Outline outline = authoring::ReadOutline(source);
  std::vector<authoring::Finding> found = authoring::RunChecks(source, outline, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 4u);
  EXPECT_EQ(found[0].first_column, 3u);
  EXPECT_EQ(found[0].message, "Warning: Line ends with LF alone, which is not a line end here (1 more)");
  // A source saved with Unix line ends is one line: a fatal report, and the
  // line-end finding alone, which explains it.
  std::string unix_source = "%OUTFILE x.hlp\n%1\n%INDEX\n%END\n";
  EXPECT_EQ(Found(unix_source), (std::vector<std::pair<std::uint32_t, std::string>>{{1, "lf"}}));
}

TEST(AuthoringChecks, OptionsTurnChecksOffAndSetTheWidth) {
  authoring::CheckOptions options;
  options.disabled = {"topic0", "wide", "cut", "no-title"};
  EXPECT_EQ(Found(kEveryProblem, options), (std::vector<std::pair<std::uint32_t, std::string>>{
                                               {7, "self-link"}, {14, "unreached"}, {18, "twice"}}));
  options = {};
  options.width = 200;
  for (const auto& [line, check] : Found(kEveryProblem, options)) EXPECT_NE(check, "wide") << line;
  options.width = 71;  // line 12's first word, "~" and 70 x and "~", no longer fits
  std::vector<std::pair<std::uint32_t, std::string>> narrow = Found(kEveryProblem, options);
  EXPECT_NE(std::find(narrow.begin(), narrow.end(), std::pair<std::uint32_t, std::string>{12, "wide"}), narrow.end());
  EXPECT_TRUE(authoring::IsCheck("self-link"));
  EXPECT_FALSE(authoring::IsCheck("selflink"));
}


// A comment outside every topic turns checks off for the topics it names;
// inside a topic it is help text, and one that names nothing known is no
// comment the author meant: both are findings of their own.
TEST(AuthoringChecks, CommentsTurnChecksOffForTopics) {
  const std::string source = Source({
      "%OUTFILE c.hlp",                                      // 1
      "# Helplint: disable no-title,wide for 2",             // 2
      "# Helplint: disable wide for 99",                     // 3: no such label
      "# Helplint: disable nosuch for 2",                    // 4: no such check
      "%1",                                                  // 5
      "Contents ~two~:2 ~three~:3",                          // 6
      "%2",                                                  // 7: no-title, off
      "",                                                    // 8
      std::string(80, 'w'),                                  // 9: wide, off
      "%3",                                                  // 10: no-title
      "",                                                    // 11
      "# Helplint: disable no-title for 3",                  // 12: inside topic 3
      std::string(80, 'v'),                                  // 13: wide
      "%INDEX",                                              // 14
      "# Helplint: disable wide for 3",                      // 15
      "%END",                                                // 16
  });
  EXPECT_EQ(Found(source), (std::vector<std::pair<std::uint32_t, std::string>>{
                               {3, "comment"}, {4, "comment"}, {10, "no-title"}, {12, "comment"}}));
}

}  // namespace
