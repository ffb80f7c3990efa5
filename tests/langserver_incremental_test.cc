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
                               "$"};

TEST(IncrementalAnalysis, OneLineEditsReadAsTheWholeText) {
  std::mt19937 random(5);
  Document document = MakeDocument("file:///edits.hsrc", 1, kSource);
  document.revision = 1;
  Analysis analysis = Analyse(document);
  int fast = 0;
  for (int step = 0; step < 400; ++step) {
    // A fresh start now and then, before the edits wear the source away.
    if (step % 25 == 0) {
      document = MakeDocument("file:///edits.hsrc", 1, kSource);
      document.revision = static_cast<std::uint64_t>(step) * 1000 + 1;
      analysis = Analyse(document);
    }
    std::uint32_t line = 2 + static_cast<std::uint32_t>(random() % (document.starts.size() - 3));
    std::string_view text = LineText(document.text, document.starts, line);
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    std::uint32_t start = length ? static_cast<std::uint32_t>(random() % (length + 1)) : 0;
    std::uint32_t end = std::min(length, start + static_cast<std::uint32_t>(random() % 3));
    std::string insert = random() % 3 ? kPieces[random() % std::size(kPieces)] : "";
    if (insert.find('\xC3') == std::string::npos && (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0x80)) {
      continue;  // no edits inside a character
    }
    ApplyChange(document, Range{{line, start}, {line, end}}, insert, PositionEncoding::kUtf8);
    Analysis whole = Analyse(document);
    Analysis edited = analysis;
    if (ReanalyseLine(edited, document, line + 1)) {
      ++fast;
      ASSERT_EQ(Shown(edited.outline), Shown(whole.outline)) << "step " << step << ", line " << line + 1;
      ASSERT_EQ(Shown(edited.findings), Shown(whole.findings)) << "step " << step;
      ASSERT_EQ(edited.bytes, whole.bytes) << "step " << step;
      ASSERT_EQ(edited.byte_starts, whole.byte_starts) << "step " << step;
    } else {
      ASSERT_EQ(edited.bytes, analysis.bytes) << "a refused edit leaves the analysis as it was";
    }
    analysis = std::move(whole);
  }
  // Many edits fall inside a topic's text and are read alone.
  EXPECT_GT(fast, 50);
}

}  // namespace
