// The outline of a source: places of topics, cross references, index lines
// and the description as the compiler's passes find them, and its reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/outline.h"
#include "compiler/compile.h"

namespace {

// Ends each element with CR LF, so element n of the list is source line n.
std::string Source(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The first three tests share this source and expect exact lines and columns of it, so a line
// added or a character moved here shifts their numbers.
const std::string kSource = Source({
    "%OUTFILE x.hlp",      // 1
    "%7",                  // 2
    "Title seven",         // 3
    "See ~this~:9 and ~that~:12345678.",  // 4
    "~open at the end",    // 5
    "%9",                  // 6
    "",                    // 7
    "~x~: colon, ~y~",     // 8
    "%INDEX",              // 9
    "Seven  7",            // 10
    "none 4",              // 11
    "%DESCRIPTION About",  // 12
    "%END",                // 13
});

TEST(AuthoringOutline, TopicsAndTheirLines) {
  authoring::Outline o = authoring::ReadOutline(kSource, "x.txt");
  ASSERT_EQ(o.topics.size(), 2u);
  EXPECT_EQ(o.topics[0].label, 7);
  EXPECT_EQ(o.topics[0].title, "Title seven");
  EXPECT_EQ((std::vector<std::uint32_t>{o.topics[0].label_line, o.topics[0].first_line, o.topics[0].last_line}),
            (std::vector<std::uint32_t>{2, 3, 5}));
  EXPECT_EQ(o.topics[1].number, 1);
  EXPECT_EQ(o.topics[1].title, "");
  EXPECT_EQ((std::vector<std::uint32_t>{o.topics[1].label_line, o.topics[1].first_line, o.topics[1].last_line}),
            (std::vector<std::uint32_t>{6, 7, 8}));
  EXPECT_EQ(o.description, "About");
  EXPECT_EQ(o.description_line, 12u);
  EXPECT_EQ(o.index_line, 9u);
  EXPECT_FALSE(o.fatal);
}

TEST(AuthoringOutline, CrossReferencesWithColumnsLabelsAndTargets) {
  authoring::Outline o = authoring::ReadOutline(kSource, "x.txt");
  struct Want {
    std::uint32_t line, first, last, end, label_first, label_last;
    const char* label;
    int target, topic;
    bool by_compiler;
  };
  const std::vector<Want> want = {
      {4, 5, 10, 12, 12, 12, "9", 1, 0, false},
      {4, 18, 23, 32, 25, 32, "12345678", 2, 0, false},  // the first five digits count: no topic
      {5, 1, 16, 16, 0, 0, "", 2, 0, true},               // closed by the compiler: label 2
      {8, 1, 3, 4, 0, 0, "", 2, 1, false},                // the colon is taken, no digits
      {8, 13, 15, 15, 0, 0, "", 2, 1, false},
  };
  ASSERT_EQ(o.refs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const authoring::CrossRef& r = o.refs[i];
    EXPECT_EQ((std::vector<std::uint32_t>{r.line, r.first_column, r.last_column, r.end_column, r.label_first_column,
                                          r.label_last_column}),
              (std::vector<std::uint32_t>{want[i].line, want[i].first, want[i].last, want[i].end, want[i].label_first,
                                          want[i].label_last}))
        << i;
    EXPECT_EQ(r.label_text, want[i].label) << i;
    EXPECT_EQ(r.target, want[i].target) << i;
    EXPECT_EQ(r.topic, want[i].topic) << i;
    EXPECT_EQ(r.closed_by_compiler, want[i].by_compiler) << i;
  }
}

TEST(AuthoringOutline, IndexLinesAndReportsAsMovrelMakesThem) {
  authoring::Outline o = authoring::ReadOutline(kSource, "x.txt");
  ASSERT_EQ(o.index.size(), 2u);
  EXPECT_EQ(o.index[0].keyword, "Seven");
  EXPECT_EQ(o.index[0].label_text, "7");
  EXPECT_EQ(o.index[0].label_first_column, 8u);
  EXPECT_EQ(o.index[0].label_last_column, 8u);
  EXPECT_EQ(o.index[0].target, 0);
  // No topic has label 4. An index line then gets -1, while an unresolved cross reference gets the
  // topic count.
  EXPECT_EQ(o.index[1].target, -1);
  // Compiling the same text yields the expected list, so the outline must match the compiler in
  // order, line, wording and quoted text.
  CompileResult movrel = CompileHelpSource({"x.txt", kSource});
  std::vector<std::string> expected, got;
  for (const ReportRecord& r : movrel.reports) {
    // The compiler also reports opening its output, which has no counterpart in an outline.
    if (r.kind != ReportKind::kOutputOpened) {
      expected.push_back(std::to_string(r.line) + " " + std::string(ReportText(r.kind)) + " " + r.quoted);
    }
  }
  for (const authoring::Report& r : o.reports) got.push_back(std::to_string(r.line) + " " + std::string(ReportText(r.kind)) + " " + r.quoted);
  EXPECT_EQ(got, expected);
  // Line 4: one unknown label; 5: one keyword open, its label 2 unknown; 8:
  // two labels missing, both 2 unknown; 11: an unknown index label; 12.
  EXPECT_EQ(got.size(), 9u);
}

TEST(AuthoringOutline, FatalReportsEndTheOutline) {
  authoring::Outline o = authoring::ReadOutline(Source({"no first line", "%1", "x"}));
  EXPECT_TRUE(o.fatal);
  ASSERT_EQ(o.reports.size(), 1u);
  EXPECT_EQ(o.reports[0].kind, ReportKind::kNoOutputName);
  // Topic %2 is followed at once by %END and has no title line. The outline is fatal, yet both
  // topics and all five lines are still recorded.
  o = authoring::ReadOutline(Source({"%OUTFILE x.hlp", "%1", "t", "%2", "%END"}));
  EXPECT_TRUE(o.fatal);
  ASSERT_EQ(o.topics.size(), 2u);  // the first pass ran
  EXPECT_EQ(o.topics[0].last_line, 3u);
  EXPECT_EQ(authoring::LineCount(o), 5u);
}

}  // namespace
