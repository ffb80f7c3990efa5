/*
 * Checks the compiler's first pass over a source, which collects labels, index lines, the
 * description and character counts before anything is compiled. Most tests hand a source body to
 * RunPrescan and compare the captured reports and the resulting CompilerRun with expected values.
 * The IndexList tests skip the pass: they fill a list with InsertIndexEntry, sort it with
 * PutIndexInOrder and, for short random keywords, compare it with a plain insertion walk.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "compiler/compiler.h"
#include "compiler/index_list.h"
#include "compiler/prescan.h"
#include "index_walk.h"
#include "test_support.h"

namespace {

using testing_support::CaptureStandardOutput;
using testing_support::ReportLine;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct Prescanned {
  // Held by pointer, so references into the run stay valid when a Prescanned is moved.
  std::unique_ptr<CompilerRun> run = std::make_unique<CompilerRun>();
  bool index_seen = false;
  std::string reports;  // what the pass wrote to standard output
};

// Runs the pass on `body` (the lines after the %OUTFILE line) as the driver
// would: source open after its first line, line counter 1.
Prescanned RunPrescan(const std::string& body) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/source.txt", "%OUTFILE out.hlp\r\n" + body);
  Prescanned result;
  CompilerRun& run = *result.run;
  AssignText(run.source, dir + "/source.txt");
  SetTextBuffer(run.source, kSourceBuffer);
  OpenTextRead(run.source);
  EXPECT_EQ(TakeIoError(), 0);
  // Consumes the %OUTFILE line; without this the pass would meet it as its own first line and the
  // numbering would shift.
  ReadLine(run);

  result.reports = CaptureStandardOutput([&] { result.index_seen = PreScan(run); });
  // The pass must leave the source ready to be read again from the top: counter back at 0 and the
  // file rewound, which the next read confirms.
  EXPECT_EQ(run.line_counter, 0);
  Text first;
  ReadTextLine(run.source, first, 160);
  EXPECT_EQ(first.View(), "%OUTFILE out.hlp") << "the source is rewound";
  CloseText(run.source);
  return result;
}

// Copies the keywords in index order, so the result may outlive the run it came from.
std::vector<std::string> Keywords(const CompilerRun& run) {
  std::vector<std::string> keywords;
  for (const IndexEntry& entry : run.index) keywords.emplace_back(Keyword(run.index_keywords, entry));
  return keywords;
}

TEST(PreScan, ReportsEveryProblemWithItsLine) {
  Prescanned scan = RunPrescan(
      "%1\r\n"                 // 2
      "%1\r\n"                 // 3: one duplicate
      "%1\r\n"                 // 4: two duplicates
      "%2 \r\n"                // 5: a space after the number
      "%what\r\n"              // 6
      "%INDEXES\r\n"           // 7: starts a section
      "Exit   1\r\n"           // 8
      "Bad x\r\n"              // 9: no number, and label 0 is unknown
      "Later 30\r\n"           // 10: defined further down
      "%30\r\n"                // 11
      "%DESCRIPTION Some help\r\n"  // 12
      "%END \r\n"              // 13: not the end
      "text\r\n");             // 14, then the end of the file
  EXPECT_TRUE(scan.index_seen);
  EXPECT_EQ(scan.reports,
            ReportLine(3, "Duplicate Context label found", "%1") +
                ReportLine(4, "Duplicate Context label found", "%1") +
                ReportLine(4, "Duplicate Context label found", "%1") +
                ReportLine(5, "Invalid Context label or Command", "%2 ") +
                ReportLine(6, "Invalid Context label or Command", "%what") +
                ReportLine(9, "Invalid Context label in Index list", "Bad x") +
                ReportLine(9, "Context label in index doesn't exist", "Bad x") +
                ReportLine(10, "Context label in index doesn't exist", "Later 30") +
                ReportLine(12, "Description found", "Some help") +
                ReportLine(13, "Invalid Context label or Command", "%END ") +
                ReportLine(14, "Unexpected end of file, should end with", "%END"));
  const CompilerRun& run = *scan.run;
  EXPECT_EQ(run.labels, (std::vector<std::int16_t>{1, 1, 1, 30}));
  // Among duplicates the first position is returned, and -1 means the label is absent.
  EXPECT_EQ(FindLabel(run, 1), 0);
  EXPECT_EQ(FindLabel(run, 30), 3);
  EXPECT_EQ(FindLabel(run, 0), -1);
  EXPECT_EQ(run.description, "Some help");
  EXPECT_EQ(run.index_line_count, 3);
  EXPECT_EQ(Keywords(run), (std::vector<std::string>{"Bad", "Exit", "Later"}));
  // A bad label is reported but the entry stays in the index, with label 0.
  EXPECT_EQ(run.index[0].label, 0);
}

TEST(PreScan, LabelLineForms) {
  Prescanned scan = RunPrescan("%65536\r\n% 7\r\n%$10\r\n%65535\r\n%-1\r\n%end\r\n");
  EXPECT_FALSE(scan.index_seen);
  EXPECT_EQ(scan.run->labels, (std::vector<std::int16_t>{0, 7, 16, -1, -1}));
  EXPECT_EQ(scan.reports, ReportLine(6, "Duplicate Context label found", "%-1"));
}

// Nothing after the end line is looked at, so the %INDEX that follows leaves index_seen false.
TEST(PreScan, SecondLineEndAndDescriptionEnd) {
  Prescanned ended = RunPrescan("%END\r\n%INDEX\r\n");
  EXPECT_FALSE(ended.index_seen);
  EXPECT_TRUE(ended.run->labels.empty());
  EXPECT_EQ(ended.reports, "");

  Prescanned described = RunPrescan("%description %eNd\r\n%INDEX\r\n%END\r\n");
  EXPECT_FALSE(described.index_seen) << "the description text %eNd ends the pass";
  EXPECT_EQ(described.reports, ReportLine(2, "Description found", "%eNd"));
}

// The character after %DESCRIPTION, here a colon, is dropped from the text. The report quotes all
// 80 characters while the run keeps 51, and a line with no text is reported with an empty quote.
TEST(PreScan, LongDescriptionIsQuotedWholeAndKeptTo51) {
  std::string text(80, 'd');
  Prescanned scan = RunPrescan("%DESCRIPTION:" + text + "\r\n%END\r\n");
  EXPECT_EQ(scan.reports, ReportLine(2, "Description found", text));
  EXPECT_EQ(scan.run->description, std::string(51, 'd'));
  Prescanned short_line = RunPrescan("%DESCRIPTION\r\n%END\r\n");
  EXPECT_EQ(short_line.reports, ReportLine(2, "Description found", ""));
}

// The four lines that make no entry are also left out of index_line_count, so it is 2. Blank and #
// lines still advance the line counter but draw no report.
TEST(PreScan, IndexLineParts) {
  Prescanned scan = RunPrescan(
      "%5\r\n%INDEX\r\n"
      "Two words here 5\r\n"  // keyword is the first word
      "5\r\n"                 // no space: empty keyword, whole line is the label
      " lead 5\r\n"           // begins with a space: empty keyword
      "\r\n#comment\r\n"      // neither ends the section nor counts
      "Last 5\r\n"
      "%END\r\n");
  // A line with an empty keyword is reported and makes no entry.
  constexpr const char* kLeftOut = "Warning: Index line has no keyword, left out of the index";
  EXPECT_EQ(scan.reports, ReportLine(5, kLeftOut, "5") + ReportLine(6, kLeftOut, " lead 5"));
  EXPECT_EQ(scan.run->index_line_count, 2);
  EXPECT_EQ(Keywords(*scan.run), (std::vector<std::string>{"Last", "Two"}));
}

// Letter case does not separate b from B, so the place of equals depends on the list so far: C
// goes ahead of the earlier c when a stands first, but B ends last when b heads the list. The
// underscore (95) sorts after Z (90), which shows that letters compare as capitals.
TEST(PreScan, EqualKeywordsTakeTheirPlaceAsTheListWalkDoes) {
  auto order = [](const std::string& lines) { return Keywords(*RunPrescan("%1\r\n%INDEX\r\n" + lines + "%END\r\n").run); };
  EXPECT_EQ(order("b 1\r\nB 1\r\nb 1\r\n"), (std::vector<std::string>{"b", "b", "B"}));
  EXPECT_EQ(order("a 1\r\nc 1\r\nC 1\r\n"), (std::vector<std::string>{"a", "C", "c"}));
  EXPECT_EQ(order("_x 1\r\nZed 1\r\nab 1\r\nA 1\r\n"), (std::vector<std::string>{"A", "ab", "Zed", "_x"}));
}

// Entries are (keyword, insertion number), so that equal keywords stay
// distinguishable.
using Tagged = std::pair<std::string, int>;

// The reference order: keywords go in one at a time, and the number beside each tells equal ones
// apart.
std::vector<Tagged> WalkOrder(const std::vector<std::string>& keywords) {
  std::vector<Tagged> list;
  for (int i = 0; i < static_cast<int>(keywords.size()); ++i) {
    index_walk::Insert(list, Tagged{keywords[i], i}, [](const Tagged& t) { return std::string_view(t.first); });
  }
  return list;
}

// Up to 12 keywords of 0 to 2 characters from five letters make equal and case-differing keywords
// frequent. The fixed seed repeats the same lists on each run.
TEST(IndexList, MatchesTheWalkOnRandomKeywords) {
  std::mt19937 random(7);
  const std::string letters = "aAbB_";
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> keywords;
    IndexList list;
    int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      std::string k;
      int length = static_cast<int>(random() % 3);
      for (int j = 0; j < length; ++j) k += letters[random() % letters.size()];
      keywords.push_back(k);
      // The label carries the insertion number, so the comparison below catches two equal keywords
      // that changed places.
      InsertIndexEntry(list, static_cast<std::int16_t>(i), k);
    }
    std::vector<Tagged> walked = WalkOrder(keywords);
    PutIndexInOrder(list);
    ASSERT_EQ(list.entries.size(), walked.size());
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
      ASSERT_EQ(list.entries[i].label, walked[i].second) << "round " << round << " position " << i;
      ASSERT_EQ(Keyword(list.keywords, list.entries[i]), walked[i].first);
    }
  }
}

// Keywords of every length up to 159 fill many blocks: none may be cut at
// a block's end or run into its neighbour, and the order still holds.
TEST(IndexList, LongKeywordsStayWholeAcrossBlocks) {
  IndexList list;
  std::vector<std::string> keywords;
  for (int i = 0; i < 400; ++i) {
    // Since 37 and 160 share no factor, i * 37 % 160 runs through all lengths from 0 to 159. The
    // digit put at the end reveals a keyword that lost its last character.
    std::string k(static_cast<std::size_t>((i * 37) % 160), static_cast<char>('a' + i % 26));
    if (!k.empty()) k.back() = static_cast<char>('0' + i % 10);
    keywords.push_back(k);
    InsertIndexEntry(list, static_cast<std::int16_t>(i), k);
  }
  // Without several blocks the test would never reach a block's end.
  ASSERT_GT(list.keywords.blocks.size(), 2u);
  // Before sorting, entries stand in insertion order, so position i can be compared directly;
  // afterwards the label leads back to the original keyword.
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    ASSERT_EQ(Keyword(list.keywords, list.entries[i]), keywords[i]) << i;
  }
  PutIndexInOrder(list);
  ASSERT_EQ(list.entries.size(), keywords.size());
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const IndexEntry& entry = list.entries[i];
    EXPECT_EQ(Keyword(list.keywords, entry), keywords[static_cast<std::size_t>(entry.label)]) << i;
    if (i == 0) continue;
    EXPECT_LE(CompareKeywords(Keyword(list.keywords, list.entries[i - 1]), Keyword(list.keywords, entry)), 0) << i;
  }
}

// Counts are 50 blanks, 30 e, 30 t and 10 a. The tie puts e before t, the lower code first. Entry
// 0 stays 0, and the last character found, a, fills entries 4 to 13.
TEST(CompressionTable, MostFrequentFirstThenRepeats) {
  Prescanned scan = RunPrescan(
      "%1\r\n" + std::string(50, ' ') + "\r\n" + std::string(30, 'e') + "\r\n" +
      std::string(30, 't') + "\r\n" + std::string(10, 'a') + "\r\n%END\r\n");
  const auto& table = scan.run->compression_table;
  EXPECT_EQ(scan.run->compression_type, 2);
  std::vector<int> expected = {0, ' ', 'e', 't', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), expected);
}

// The line z y counts although it stands before the first label. The blank occurs twice and w, x,
// y and z once, so those four follow in code order and z fills the rest.
TEST(CompressionTable, UncountedCharactersAndNothingCounted) {
  // Only topic text counts, and never ~, bytes below 32 or 255.
  Prescanned scan = RunPrescan(
      "z y\r\n%1\r\nx w~~~\x01\x1F\xFF\r\n#qqqq\r\n%INDEX\r\nqqqq 1\r\n%2 qqqq\r\n%END\r\n");
  const auto& table = scan.run->compression_table;
  std::vector<int> expected = {0, ' ', 'w', 'x', 'y', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
  EXPECT_EQ(std::vector<int>(table.begin(), table.end()), expected);
  // With nothing to count there is no last character to repeat, and all 14 entries stay 0.
  Prescanned empty = RunPrescan("%1\r\n~~\r\n%END\r\n");
  for (int entry = 0; entry < 14; ++entry) EXPECT_EQ(empty.run->compression_table[entry], 0) << entry;
}

// No time is asserted, so a slow pass shows in the running time alone. Comparing each label with
// all earlier ones would take about 200 million steps. Only 977 different keywords occur, so long
// stretches of equal ones are sorted too.
TEST(PreScan, ManyLabelsAndIndexLinesAreQuick) {
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "%" + std::to_string(i) + "\r\ntext of topic\r\n";
  body += "%INDEX\r\n";
  for (int i = 0; i < 20000; ++i) body += "Key" + std::to_string(i % 977) + " " + std::to_string(i) + "\r\n";
  body += "%END\r\n";
  Prescanned scan = RunPrescan(body);
  EXPECT_EQ(scan.reports, "");
  EXPECT_EQ(scan.run->labels.size(), 20000u);
  EXPECT_EQ(scan.run->index.size(), 20000u);
}

}  // namespace
