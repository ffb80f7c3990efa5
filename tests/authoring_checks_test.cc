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
  options.width = 73;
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
