// Reading one edited line again must give what reading the whole text
// gives: random one-line edits of a source with every kind of line, each
// analysed both ways.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "langserver/analysis.h"
#include "langserver/documents.h"
#include "langserver/incremental.h"
#include "langserver/positions.h"

namespace {

using namespace langserver;

std::string Shown(const authoring::Outline& o) {
  std::ostringstream out;
  for (const auto& t : o.topics) {
    out << "T" << t.label << "," << t.number << "," << t.title << "," << t.label_line << "," << t.first_line << ","
        << t.last_line << "\n";
  }
  for (const auto& r : o.refs) {
    out << "R" << r.line << "," << r.first_column << "," << r.last_column << "," << r.end_column << ","
        << r.label_first_column << "," << r.label_last_column << "," << r.label_text << "," << r.target << ","
        << r.topic << "," << r.closed_by_compiler << "\n";
  }
  for (const auto& x : o.index) {
    out << "I" << x.line << "," << x.keyword << "," << x.label_text << "," << x.target << "\n";
  }
  for (const auto& r : o.reports) out << "P" << r.line << "," << r.source_line << "," << r.message << "," << r.quoted << "\n";
  out << "S" << o.source << "\n";
  for (std::uint32_t start : o.line_starts) out << start << " ";
  out << "E" << o.data_end << "\n";
  out << "D" << o.description << "," << o.description_line << "," << o.index_line << "," << o.fatal << "\n";
  return out.str();
}

std::string Shown(const std::vector<authoring::Finding>& findings) {
  std::ostringstream out;
  for (const auto& f : findings) out << f.line << "," << f.first_column << "," << f.last_column << "," << f.check << "," << f.message << "\n";
  return out.str();
}

const char kSource[] =
    "%OUTFILE edits.hlp\n"
    "%DESCRIPTION Edits\n"
    "%1\n"
    "Contents\n"
    "See ~Two~:2, ~Three~:3 and ~Nowhere~:99.\n"
    "An open ~keyword at the end\n"
    "A ~label~ missing, a ~~group~~ of tildes.\n"
    "%2\n"
    "Two\n"
    "Back to ~One~:1 and ~Self~:2.\n"
    "\n"
    "# a comment ~x~:3\n"
    "%2\n"
    "Two again\n"
    "A line that is wide and goes on and on past the seventy-eight columns that a help window shows.\n"
    "%$3\n"
    "Three\n"
    "~0~:0 ~Digits~:1234567 ~Hex~:$3\n"
    "%INDEX\n"
    "Contents   1\n"
    "Two   2\n"
    "%END\n";

const char* const kPieces[] = {"~", "~", ":", "1", "2", "3", "9", "x", " ", "~~", "~A~:3", "%", "#", "\xC3\xA9", "\x1A",
                               "$", "\n", "\n", "\r\n", "a\nb~", "~:2\n%"};

// Edits within a line and across lines, adding and removing lines: each
// analysed again from its edited lines where that is allowed, and as a whole.
TEST(IncrementalAnalysis, EditsReadAsTheWholeText) {
  std::mt19937 random(5);
  Document document;
  Analysis analysis;
  int fast = 0;
  int lines_moved = 0;
  for (int step = 0; step < 600; ++step) {
    // A fresh start now and then, before the edits wear the source away.
    if (step % 25 == 0) {
      document = MakeDocument("file:///edits.hsrc", 1, kSource);
      document.revision = static_cast<std::uint64_t>(step) * 1000 + 1;
      analysis = Analyse(document);
    }
    document.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
    std::uint32_t lines = static_cast<std::uint32_t>(document.starts.size());
    std::uint32_t line = 2 + static_cast<std::uint32_t>(random() % (lines - 3));
    std::uint32_t end_line = std::min(lines - 1, line + (random() % 4 == 0 ? static_cast<std::uint32_t>(random() % 3) : 0));
    std::string_view text = LineText(document.text, document.starts, line);
    std::string_view end_text = LineText(document.text, document.starts, end_line);
    std::uint32_t start = static_cast<std::uint32_t>(random() % (text.size() + 1));
    std::uint32_t end = end_line == line ? std::min<std::uint32_t>(static_cast<std::uint32_t>(text.size()), start + random() % 3)
                                         : static_cast<std::uint32_t>(random() % (end_text.size() + 1));
    std::string insert = random() % 3 ? kPieces[random() % std::size(kPieces)] : "";
    ApplyChange(document, Range{{line, start}, {end_line, end}}, insert, PositionEncoding::kUtf8);
    Analysis whole = Analyse(document);
    Analysis edited = analysis;
    const EditedLines& region = document.edited;
    ASSERT_EQ(region.kind, EditedLines::Kind::kSome);
    if (ReanalyseLines(edited, document, region.first + 1, region.last + 1, region.delta)) {
      ++fast;
      if (region.delta != 0) ++lines_moved;
      ASSERT_EQ(Shown(edited.outline), Shown(whole.outline))
          << "step " << step << ", lines " << region.first + 1 << " to " << region.last + 1;
      ASSERT_EQ(Shown(edited.findings), Shown(whole.findings)) << "step " << step;
      ASSERT_EQ(edited.bytes, whole.bytes) << "step " << step;
      ASSERT_EQ(edited.byte_starts, whole.byte_starts) << "step " << step;
    } else {
      ASSERT_EQ(edited.bytes, analysis.bytes) << "a refused edit leaves the analysis as it was";
      ASSERT_EQ(edited.byte_starts, analysis.byte_starts);
    }
    analysis = std::move(whole);
  }
  // Many edits fall inside a topic's text and are read alone, some of them
  // adding or removing lines.
  EXPECT_GT(fast, 50);
  EXPECT_GT(lines_moved, 20);
}

// Two edits before one analysis: the region holds both.
TEST(IncrementalAnalysis, EditsAddUpBeforeTheAnalysis) {
  Document document = MakeDocument("file:///edits.hsrc", 1, kSource);
  document.revision = 1;
  Analysis analysis = Analyse(document);
  document.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
  ApplyChange(document, Range{{4, 0}, {4, 0}}, "new ~Two~:2\nline\n", PositionEncoding::kUtf16);  // lines 5 to 7 now
  ApplyChange(document, Range{{9, 0}, {9, 4}}, "Bye", PositionEncoding::kUtf16);  // "Back" of old line 8, now 10
  EXPECT_EQ(document.edited.first, 4u);
  EXPECT_EQ(document.edited.last, 9u);
  EXPECT_EQ(document.edited.delta, 2);
  // Lines 5 to 10 span two topics: the whole text is read.
  EXPECT_FALSE(ReanalyseLines(analysis, document, 5, 10, 2));
  Document within = MakeDocument("file:///edits.hsrc", 1, kSource);
  within.revision = 2;
  within.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
  ApplyChange(within, Range{{4, 0}, {4, 0}}, "new ~Two~:2\n", PositionEncoding::kUtf16);
  ApplyChange(within, Range{{6, 3}, {6, 3}}, "~One~:1", PositionEncoding::kUtf16);
  EXPECT_EQ(within.edited.first, 4u);
  EXPECT_EQ(within.edited.last, 6u);
  EXPECT_EQ(within.edited.delta, 1);
  ASSERT_TRUE(ReanalyseLines(analysis, within, 5, 7, 1));
  EXPECT_EQ(Shown(analysis.outline), Shown(Analyse(within).outline));
}

}  // namespace
