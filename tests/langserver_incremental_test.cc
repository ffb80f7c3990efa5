// Reading only what edits changed must give what reading the whole text
// gives: random edits of a source with every kind of line (topic text,
// index lines, label lines, the other command lines, line ends between
// topics), each analysed both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "langserver/analysis.h"
#include "langserver/documents.h"
#include "langserver/incremental.h"
#include "langserver/positions.h"

namespace {

using namespace langserver;
using authoring::Analysis;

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
  for (const auto& r : o.reports) out << "P" << r.line << "," << r.source_line << "," << ReportText(r.kind) << "," << r.quoted << "\n";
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
    "Loose text before the first topic\n"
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
    "~0~:0 ~Digits~:1234567 ~Hex~:$3 ~Four~:4 ~Twelve~:12\n"
    "%DESCRIPTION The last one counts\n"
    "%4\n"
    "%INDEX\n"
    "Contents   1\n"
    "# a comment in the index\n"
    "Two   2\n"
    "\n"
    "Three                3\n"
    "Three                3\n"
    "Nowhere   99\n"
    "Bad label   x1\n"
    "Four   4\n"
    "%END\n";

const char* const kPieces[] = {"~", "~", ":", "1", "2", "3", "9", "x", " ", "~~", "~A~:3", "%", "#", "\xC3\xA9", "\x1A",
                               "$", "\n", "\n", "\r\n", "a\nb~", "~:2\n%"};
// What is typed into a command or index line: mostly what keeps it what it is.
const char* const kLinePieces[] = {"1", "2", "3", "4", "0", "9", "1", "2", "3", "4", "$", " ", "x", "e", "%", "#", "-", "\x1A"};

enum class EditKind { kAnywhere, kIndexLine, kLabelLine, kCommandLine, kJoinTopics, kBreakLabelLine };
constexpr EditKind kKinds[] = {EditKind::kAnywhere,    EditKind::kIndexLine,  EditKind::kLabelLine,
                               EditKind::kCommandLine, EditKind::kJoinTopics, EditKind::kBreakLabelLine};

// Lines (from 0) of one kind in the current text, as the last analysis has them.
std::vector<std::uint32_t> LinesOf(const Analysis& analysis, EditKind kind) {
  const authoring::Outline& outline = analysis.outline;
  std::vector<std::uint32_t> lines;
  if (kind == EditKind::kIndexLine) {
    for (const auto& entry : outline.index) lines.push_back(entry.line - 1);
  } else if (kind == EditKind::kLabelLine || kind == EditKind::kBreakLabelLine) {
    for (const auto& topic : outline.topics) lines.push_back(topic.label_line - 1);
  } else if (kind == EditKind::kCommandLine) {
    for (std::uint32_t line = 1; line <= authoring::LineCount(outline); ++line) {
      if (authoring::SourceLine(outline, line).starts_with('%')) lines.push_back(line - 1);
    }
  } else if (kind == EditKind::kJoinTopics) {
    // The line before a label line: joining them changes the topics.
    for (const auto& topic : outline.topics) {
      if (topic.label_line > 1) lines.push_back(topic.label_line - 2);
    }
  }
  return lines;
}

// One random edit of `kind`; false where the text has no line of that kind.
bool Edit(Document& document, const Analysis& analysis, EditKind kind, std::mt19937& random) {
  std::uint32_t lines = static_cast<std::uint32_t>(document.starts.size());
  if (kind == EditKind::kAnywhere) {
    std::uint32_t line = 2 + static_cast<std::uint32_t>(random() % (lines - 3));
    std::uint32_t end_line = std::min(lines - 1, line + (random() % 4 == 0 ? static_cast<std::uint32_t>(random() % 3) : 0));
    std::string_view text = LineText(document.text, document.starts, line);
    std::string_view end_text = LineText(document.text, document.starts, end_line);
    std::uint32_t start = static_cast<std::uint32_t>(random() % (text.size() + 1));
    std::uint32_t end = end_line == line ? std::min<std::uint32_t>(static_cast<std::uint32_t>(text.size()), start + static_cast<std::uint32_t>(random() % 3))
                                         : static_cast<std::uint32_t>(random() % (end_text.size() + 1));
    std::string insert = random() % 3 ? kPieces[random() % std::size(kPieces)] : "";
    ApplyChange(document, Range{{line, start}, {end_line, end}}, insert, PositionEncoding::kUtf8);
    return true;
  }
  std::vector<std::uint32_t> candidates = LinesOf(analysis, kind);
  if (candidates.empty()) return false;
  std::uint32_t line = candidates[random() % candidates.size()];
  auto length = static_cast<std::uint32_t>(LineText(document.text, document.starts, line).size());
  if (kind == EditKind::kJoinTopics) {
    ApplyChange(document, Range{{line, length}, {line + 1, 0}}, "", PositionEncoding::kUtf8);
  } else if (kind == EditKind::kBreakLabelLine) {
    ApplyChange(document, Range{{line, 1 + static_cast<std::uint32_t>(random() % length)}, {line, length}},
                random() % 2 ? "\n" : "\nTitle\n", PositionEncoding::kUtf8);
  } else {
    // One character typed or deleted, now and then a blank that Enter splits off.
    std::uint32_t at = static_cast<std::uint32_t>(random() % (length + 1));
    if (random() % 3 == 0 && at < length) {
      ApplyChange(document, Range{{line, at}, {line, at + 1}}, "", PositionEncoding::kUtf8);
    } else {
      bool enter = kind == EditKind::kIndexLine && random() % 8 == 0;
      ApplyChange(document, Range{{line, at}, {line, at}}, enter ? "\n" : kLinePieces[random() % std::size(kLinePieces)],
                  PositionEncoding::kUtf8);
    }
  }
  return true;
}

void ExpectSame(const Analysis& edited, const Analysis& whole, const std::string& where) {
  ASSERT_EQ(Shown(edited.outline), Shown(whole.outline)) << where;
  ASSERT_EQ(Shown(edited.findings), Shown(whole.findings)) << where;
  ASSERT_EQ(edited.byte_starts, whole.byte_starts) << where;
  ASSERT_EQ(edited.first_topics, whole.first_topics) << where;
  ASSERT_EQ(edited.revision, whole.revision) << where;
}

// Edits of every kind, within a line and across lines, adding and removing
// lines: each analysed again from its edited lines and as a whole.
TEST(IncrementalAnalysis, EditsReadAsTheWholeText) {
  std::mt19937 random(5);
  Document document;
  Analysis analysis;
  std::map<std::pair<EditKind, ReadAgain>, int> taken;
  for (int step = 0; step < 3000; ++step) {
    // A fresh start now and then, before the edits wear the source away.
    if (step % 10 == 0) {
      document = MakeDocument("file:///edits.hsrc", 1, kSource);
      document.revision = static_cast<std::uint64_t>(step) * 1000 + 1;
      analysis = Analyse(document);
    }
    document.edits_from = document.revision;
    document.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
    EditKind kind = kKinds[random() % std::size(kKinds)];
    if (!Edit(document, analysis, kind, random)) continue;
    ASSERT_EQ(document.edited.kind, EditedLines::Kind::kSome);
    Analysis whole = Analyse(document);
    Analysis edited = analysis;
    ReadAgain way = Reanalyse(edited, document);
    ++taken[{kind, way}];
    ExpectSame(edited, whole, "step " + std::to_string(step) + ", lines " + std::to_string(document.edited.first + 1) +
                                  " to " + std::to_string(document.edited.last + 1));
    if (HasFailure()) return;
    analysis = std::move(whole);
  }
  // Each kind is read the way it may be, many times: the topic's text
  // alone where the edit stays in it, else the whole outline.
  EXPECT_GT((taken[{EditKind::kAnywhere, ReadAgain::kTopicText}]), 60);
  EXPECT_GT((taken[{EditKind::kAnywhere, ReadAgain::kWholeOutline}]), 40);
  for (EditKind kind : {EditKind::kIndexLine, EditKind::kLabelLine, EditKind::kCommandLine, EditKind::kJoinTopics,
                        EditKind::kBreakLabelLine}) {
    EXPECT_GT((taken[{kind, ReadAgain::kWholeOutline}]), 60);
    EXPECT_EQ((taken[{kind, ReadAgain::kTopicText}]), 0);
  }
}

Document OpenedAndAnalysed(Analysis& analysis, const std::string& text) {
  Document document = MakeDocument("file:///edits.hsrc", 1, text);
  document.revision = 1;
  analysis = Analyse(document);
  document.edits_from = document.revision;
  document.edited = EditedLines{EditedLines::Kind::kNone, 0, 0, 0};
  return document;
}

// Two edits before one analysis: the region holds both.
TEST(IncrementalAnalysis, EditsAddUpBeforeTheAnalysis) {
  Analysis analysis;
  Document document = OpenedAndAnalysed(analysis, kSource);
  ApplyChange(document, Range{{5, 0}, {5, 0}}, "new ~Two~:2\nline\n", PositionEncoding::kUtf16);  // lines 6 to 8 now
  ApplyChange(document, Range{{10, 0}, {10, 4}}, "Bye", PositionEncoding::kUtf16);  // "Back" of old line 9, now 11
  EXPECT_EQ(document.edited.first, 5u);
  EXPECT_EQ(document.edited.last, 10u);
  EXPECT_EQ(document.edited.delta, 2);
  // Lines 6 to 11 span two topics: the whole outline is read.
  Analysis spanning = analysis;
  EXPECT_EQ(Reanalyse(spanning, document), ReadAgain::kWholeOutline);
  ExpectSame(spanning, Analyse(document), "two topics");

  Document within = OpenedAndAnalysed(analysis, kSource);
  ApplyChange(within, Range{{5, 0}, {5, 0}}, "new ~Two~:2\n", PositionEncoding::kUtf16);
  ApplyChange(within, Range{{7, 3}, {7, 3}}, "~One~:1", PositionEncoding::kUtf16);
  EXPECT_EQ(within.edited.first, 5u);
  EXPECT_EQ(within.edited.last, 7u);
  EXPECT_EQ(within.edited.delta, 1);
  EXPECT_EQ(Reanalyse(analysis, within), ReadAgain::kTopicText);
  ExpectSame(analysis, Analyse(within), "one topic");
}

// A topic near the code limit: a compression table that an edit elsewhere
// changes can make it too long. Its text is blanks and 'q's; eleven other
// letters fill the table's first twelve entries, and 'q' holds the last
// one against 'm' by a single count. Deleting the one 'q' of topic 1 ties
// them, 'm' (the lower byte) wins, and topic 2's 'q's turn into three
// codes each.
TEST(IncrementalAnalysis, AnEditThatChangesTheCompressionTable) {
  std::string text = "%OUTFILE table.hlp\n%1\nOne\nq\n%2\nTwo\n";
  for (int line = 0; line < 80; ++line) {
    for (int i = 0; i < 75; ++i) text += "q ";
    text += "\n";
  }
  for (char letter = 'a'; letter <= 'k'; ++letter) {
    text += "%" + std::to_string(3 + letter - 'a') + "\n" + std::string(1, letter) + "\n";
    for (int line = 0; line < 50; ++line) text += std::string(150, letter) + "\n";
  }
  text += "%20\nm\n";
  for (int line = 0; line < 40; ++line) text += std::string(150, 'm') + "\n";
  text.resize(text.size() - 2);  // the title's 'm' and 5999 more, against 6001 'q's
  text += "\n%INDEX\n%END\n";
  Analysis analysis;
  Document document = OpenedAndAnalysed(analysis, text);
  ASSERT_TRUE(std::none_of(analysis.outline.reports.begin(), analysis.outline.reports.end(),
                           [](const authoring::Report& r) { return r.kind == ReportKind::kTopicTooLong; }));
  ApplyChange(document, Range{{3, 0}, {3, 1}}, "", PositionEncoding::kUtf8);
  Analysis whole = Analyse(document);
  ASSERT_TRUE(std::any_of(whole.outline.reports.begin(), whole.outline.reports.end(),
                          [](const authoring::Report& r) { return r.kind == ReportKind::kTopicTooLong; }));
  EXPECT_EQ(Reanalyse(analysis, document), ReadAgain::kWholeOutline);
  ExpectSame(analysis, whole, "the table changed");
}

}  // namespace
