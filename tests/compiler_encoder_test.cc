/*
 * Checks how topic lines become a stream of 4-bit codes, a list of keyword topics and printed
 * reports. MakeRun sets up a run with a fixed table and labels; SetCurrentLine followed by
 * EncodeTopicLine then adds one line to it, and the results are read back from the run and from
 * captured standard output. Short lines are compared with codes written out by hand, random ones
 * with a second, plain encoder kept here. The last tests fill a topic up to its limit.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/text_file.h"
#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "test_support.h"

namespace {

using testing_support::CaptureStandardOutput;
using testing_support::ReportLine;
using testing_support::MakeTempDir;
using testing_support::ReadFile;

// Table codes used below: ' ' 1, e 2, t 3, x 4, i 5, E 6, s 7 (s fills
// entries 7 to 13, so its first entry counts).
constexpr std::array<std::uint8_t, 14> kTable = {0, ' ', 'e', 't', 'x', 'i', 'E', 's', 's', 's', 's', 's', 's', 's'};
constexpr int kLineNumber = 7;

// A run with the table above and the given labels as topics 0, 1, ...
std::unique_ptr<CompilerRun> MakeRun(const std::vector<std::int16_t>& labels) {
  auto run = std::make_unique<CompilerRun>();
  run->compression_table = kTable;
  run->labels = labels;
  // One entry for each 16-bit label, at label + 32768, with -1 where no topic has it; label 12 as
  // topic 1 is entry 32780. Filling from the last topic down lets the first topic win when a label
  // occurs twice.
  run->first_topic.assign(65536, -1);
  for (std::size_t topic = labels.size(); topic-- > 0;) {
    run->first_topic[static_cast<std::size_t>(labels[topic] + 32768)] = static_cast<std::int32_t>(topic);
  }
  // Has to follow the filling of the table: a test that changes the table afterwards must call it
  // again.
  PrepareEncoder(*run);
  run->line_counter = kLineNumber;
  return run;
}

// The stream's codes as stored, two to a byte, low half first.
std::vector<int> Codes(const CompilerRun& run) {
  std::vector<int> codes;
  // Counts codes, not bytes, so the unused upper half after an odd number of codes is not taken
  // for a code.
  for (std::uint32_t i = 0; i < run.code_count; ++i) {
    std::uint8_t byte = run.nibbles[i / 2];
    codes.push_back(i % 2 ? byte >> 4 : byte & 0x0F);
  }
  return codes;
}

// The codes include the 0 that ends a line. Keywords are topic numbers, not labels, and reports
// are bare messages, to which CheckLines adds the line number and the quoted line.
struct LineCase {
  std::string line;
  std::vector<int> codes;
  std::vector<std::uint16_t> keywords = {};
  std::vector<std::string> reports = {};
};

// Encodes each line alone in a fresh topic.
void CheckLines(const std::vector<std::int16_t>& labels, const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    auto run = MakeRun(labels);
    SetCurrentLine(*run, c.line);
    std::string reports = CaptureStandardOutput([&] { EncodeTopicLine(*run); });
    std::string expected_reports;
    for (const std::string& message : c.reports) expected_reports += ReportLine(kLineNumber, message, c.line);
    std::string shown = testing_support::ToHex(c.line);
    EXPECT_EQ(Codes(*run), c.codes) << shown;
    EXPECT_EQ(run->keywords, c.keywords) << shown;
    EXPECT_EQ(reports, expected_reports) << shown;
    // Must hold even for a line that leaves its keyword unclosed, since the encoder closes it at
    // the end of the line.
    EXPECT_FALSE(run->keyword_open) << shown;
  }
}

// Labels 1, 12, 7, 2, 12345 are topics 0 to 4.
const std::vector<std::int16_t> kLabels = {1, 12, 7, 2, 12345};
const std::vector<int> kExit = {6, 4, 5, 3};  // E x i t
const std::string kNoLabel = "Context label not found after keyword";
const std::string kNoTopic = "Context for Keyword not found";
const std::string kNoEnd = "End of Keyword not found";

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> codes;
  for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
  return codes;
}

const std::vector<int> kMark = {15, 2, 0};  // the character 2 as a literal

// A character outside the table is 15, then its low and high half: A is 0x41, so 15 1 4. A run of
// 2 to 17 is 14, the length less 2, and the character once. Longer runs are split: 35 times e is
// 17 + 17 + 1, giving 14 15 2 twice and a single 2. A lone 0x15 is stored as 0x05, but inside a
// run it keeps its value.
TEST(EncodeLine, CharactersAndRuns) {
  CheckLines(kLabels, {
      {"", {0}},
      {"e", {2, 0}},
      {"te x", {3, 2, 1, 4, 0}},
      {"s", {7, 0}},
      {"A", {15, 1, 4, 0}},
      {std::string(1, '\0'), {15, 0, 0, 0}},
      {"ee", {14, 0, 2, 0}},
      {"AA", {14, 0, 15, 1, 4, 0}},
      {std::string(17, 'e'), {14, 15, 2, 0}},
      {std::string(18, 'e'), {14, 15, 2, 2, 0}},  // the code 14 taken back is an odd one
      {"x" + std::string(18, 'e'), {4, 14, 15, 2, 2, 0}},
      {std::string(19, 'e'), {14, 15, 2, 14, 0, 2, 0}},
      {std::string(34, 'e'), {14, 15, 2, 14, 15, 2, 0}},
      {std::string(35, 'e'), {14, 15, 2, 14, 15, 2, 2, 0}},
      {"eex", {14, 0, 2, 4, 0}},
      {"\x15", {15, 5, 0, 0}},
      {"e\x15" "e", {2, 15, 5, 0, 2, 0}},
      {"\x15\x15", {14, 0, 15, 5, 1, 0}},
      {"\x02", Join({kMark, {0}})},
      {"\x02\x02", {14, 0, 15, 2, 0, 0}},
  });
}

// A group of n tildes gives n - 1 literal tildes (0x7E, so 15 14 7) and neither opens nor closes a
// keyword. It is not packed as a run.
TEST(EncodeLine, TildeGroups) {
  CheckLines(kLabels, {
      {"~~", {15, 14, 7, 0}},
      {"~~~", {15, 14, 7, 15, 14, 7, 0}},
      {"~~~~", {15, 14, 7, 15, 14, 7, 15, 14, 7, 0}},
      {"~~e", {15, 14, 7, 2, 0}},
      {"e~~", {2, 15, 14, 7, 0}},
      {"e~~e", {2, 15, 14, 7, 2, 0}},
  });
}

// The colon and the digits after the closing tilde are taken out of the text. Only the first five
// digits count, though all are skipped: 1234567 means label 12345, topic 4, and 00012 means label
// 12, topic 1. Between the marks the usual rules for runs, tilde groups and 0x15 apply.
TEST(EncodeLine, Keywords) {
  CheckLines(kLabels, {
      {"~Exit~:12", Join({kMark, kExit, kMark, {0}}), {1}},
      {"~Exit~:1234567", Join({kMark, kExit, kMark, {0}}), {4}},
      {"~Exit~:00012", Join({kMark, kExit, kMark, {0}}), {1}},
      {"~Exit~:12 x", Join({kMark, kExit, kMark, {1, 4, 0}}), {1}},
      {"~Exit~:12e", Join({kMark, kExit, kMark, {2, 0}}), {1}},
      {"~ee~:7", Join({kMark, {14, 0, 2}, kMark, {0}}), {2}},
      {"~E~~x~:7", Join({kMark, {6, 15, 14, 7, 4}, kMark, {0}}), {2}},
      {"~E~:12 ~E~:7", Join({kMark, {6}, kMark, {1}, kMark, {6}, kMark, {0}}), {1, 2}},
      {"~E\x15~:1", Join({kMark, {6, 15, 5, 0}, kMark, {0}}), {0}},
  });
}

// The two fallbacks differ. Without a label or a closing tilde, label 2 is looked up, which is
// topic 3 here; a label that no topic has leads straight to topic number 2. A minus sign is no
// digit, so after the colon -1 stays in the text as two literals.
TEST(EncodeLine, KeywordFallbacks) {
  CheckLines(kLabels, {
      {"~Exit~ ", Join({kMark, kExit, kMark, {1, 0}}), {3}, {kNoLabel}},
      {"~Exit~", Join({kMark, kExit, kMark, {0}}), {3}, {kNoLabel}},
      {"~Exit~:", Join({kMark, kExit, kMark, {0}}), {3}, {kNoLabel}},
      {"~Exit~:x", Join({kMark, kExit, kMark, {4, 0}}), {3}, {kNoLabel}},
      {"~Exit~:-1", Join({kMark, kExit, kMark, {15, 13, 2, 15, 1, 3, 0}}), {3}, {kNoLabel}},
      {"~Exit", Join({kMark, kExit, kMark, {0}}), {3}, {kNoEnd}},
      {"~Exit~:99", Join({kMark, kExit, kMark, {0}}), {2}, {kNoTopic}},
      {"~E~:99 ~E", Join({kMark, {6}, kMark, {1}, kMark, {6}, kMark, {0}}), {2, 3}, {kNoTopic, kNoEnd}},
      {"~E~ ~E~:12", Join({kMark, {6}, kMark, {1}, kMark, {6}, kMark, {0}}), {3, 1}, {kNoLabel}},
  });
}

TEST(EncodeLine, FallbackLabelWithoutItsTopicTakesTopicTwo) {
  // Only two topics: label 2 names none, so topic number 2 stands in, with
  // a report of its own.
  CheckLines({1, 12}, {
      {"~E~", Join({kMark, {6}, kMark, {0}}), {2}, {kNoLabel, kNoTopic}},
      {"~E", Join({kMark, {6}, kMark, {0}}), {2}, {kNoEnd, kNoTopic}},
      {"~E~:12", Join({kMark, {6}, kMark, {0}}), {1}},
  });
}

// The line rules applied one character at a time with PutCode and
// EncodeChar, as plainly as they are stated; the messages of the line in
// order. The encoder's word-at-a-time path must give the same codes.
void EncodePlainly(CompilerRun& run, std::string_view line, std::vector<std::string>& messages) {
  // Reports a label without a topic and stores topic 2 for it. Callers add their own message
  // first, which keeps the reports in order.
  auto keyword = [&](std::int16_t label) {
    int topic = FindLabel(run, label);
    if (topic < 0) messages.push_back(kNoTopic);
    run.keywords.push_back(static_cast<std::uint16_t>(topic < 0 ? 2 : topic));
  };
  const std::size_t n = line.size();
  bool open = false;
  std::size_t p = 0;
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(line[p]);
    std::size_t same = 1;
    while (p + same < n && static_cast<unsigned char>(line[p + same]) == c) ++same;
    if (c != '~' && same >= 2) {
      PutCode(run, 14);
      std::size_t left = same;
      // Each pass finishes a piece of 17, whose length code is 17 - 2 = 15, and opens the next
      // piece with 14 before it is known whether a run is left.
      for (; left > 17; left -= 17) {
        PutCode(run, 15);
        EncodeChar(run, c);
        PutCode(run, 14);
      }
      if (left >= 2) {
        PutCode(run, static_cast<unsigned>(left - 2));
      } else {
        // One character is left, too few for a run, so the 14 already written is withdrawn and the
        // next code takes its place. For 18 times e, 14 15 2 14 goes back to 14 15 2 and a plain 2
        // follows.
        --run.code_count;
      }
      EncodeChar(run, c);
      p += same;
    } else if (c == '~' && same >= 2) {
      for (std::size_t i = 1; i < same; ++i) EncodeChar(run, '~');
      p += same;
    } else if (c == '~') {
      EncodeChar(run, 2);
      open = !open;
      ++p;
      // An opening tilde gives only its mark; a label is looked for after the closing one.
      if (open) continue;
      std::string digits;
      if (p < n && line[p] == ':') {
        for (++p; p < n && line[p] >= '0' && line[p] <= '9'; ++p) {
          if (digits.size() < 5) digits += line[p];
        }
      }
      if (digits.empty()) {
        messages.push_back(kNoLabel);
        keyword(2);
      } else {
        keyword(ParseInt16(digits).value);
      }
    } else {
      // Replaces 0x15 only when it stands alone; the run branch above passes it on unchanged.
      EncodeChar(run, c == 0x15 ? 0x05 : c);
      ++p;
    }
  }
  if (open) {
    // The message comes before the lookup of label 2, which may add a second one.
    messages.push_back(kNoEnd);
    EncodeChar(run, 2);
    keyword(2);
  }
  PutCode(run, 0);
}

TEST(EncodeLine, WordAtATimeGivesThePlainCodesOnRandomLines) {
  // The fixed seed repeats the same lines on each run, so a failing round number can be found
  // again.
  std::mt19937 random(2718);
  std::string alphabet = " etxiEsA~:7120\x15\x02\xFF";
  // Added on its own because the string built from the literal would stop at a zero byte.
  alphabet.push_back('\0');
  for (int round = 0; round < 1500; ++round) {
    auto fast = MakeRun(kLabels);
    auto plain = MakeRun(kLabels);
    std::vector<std::string> expected;
    std::string reports = CaptureStandardOutput([&] {
      // Several lines in one topic, so that lines start at odd and even codes.
      for (int l = 0; l < 4; ++l) {
        std::string line;
        // Mostly 0 to 39 bytes, and one time in eight 150 to 160. Four lines at about 3 codes a
        // byte stay below 2000 codes, far from the topic limit, which EncodePlainly does not know.
        std::size_t length = random() % 8 ? random() % 40 : 150 + random() % 11;
        while (line.size() < length) {
          char c = alphabet[random() % alphabet.size()];
          line.append(random() % 4 ? 1 : 1 + random() % 40, c);  // runs now and then
        }
        line.resize(length);
        std::vector<std::string> messages;
        EncodePlainly(*plain, line, messages);
        for (const std::string& m : messages) expected.push_back(ReportLine(kLineNumber, m, line));
        SetCurrentLine(*fast, line);
        EncodeTopicLine(*fast);
      }
    });
    ASSERT_EQ(Codes(*fast), Codes(*plain)) << "round " << round;
    ASSERT_EQ(fast->keywords, plain->keywords) << "round " << round;
    std::string joined;
    for (const std::string& r : expected) joined += r;
    ASSERT_EQ(reports, joined) << "round " << round;
  }
}

// The character a stands in entries 1 and 3 and must give 1; c fills entries 4 to 13 and gives 4.
// The d is in no entry and becomes the literal 15 4 6.
TEST(EncodeChar, FirstEqualTableEntryWins) {
  auto run = MakeRun(kLabels);
  run->compression_table = {0, 'a', 'b', 'a', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c'};
  PrepareEncoder(*run);
  for (unsigned char c : std::string("abcd")) EncodeChar(*run, c);
  EXPECT_EQ(Codes(*run), (std::vector<int>{1, 2, 4, 15, 4, 6}));
}

// Needs output whose last line ends in CR LF too, as a report does.
std::vector<std::string> LinesOf(const std::string& output) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find("\r\n", at);
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(TopicLimit, LineThatNoLongerFitsIsLeftOutWithTheRestOfTheTopic) {
  auto run = MakeRun(kLabels);
  auto encode = [&](const std::string& line) {
    SetCurrentLine(*run, line);
    EncodeTopicLine(*run);
  };
  std::string reports = CaptureStandardOutput([&] {
    encode("~E~:12");  // 8 codes, one keyword
    while (run->code_count + 2 <= 19995) encode("e");
    ASSERT_EQ(run->code_count, 19994u);
    encode("");  // 19995: with the end of the topic exactly 20,000
    run->line_counter = 40;
    // One more code would leave no room for the five that end a topic. The line has a valid
    // keyword and an unknown label, yet neither a keyword nor the report about label 99 may
    // remain, only the one about the length.
    encode("~E~:7 ~E~:99");  // does not fit: left out, keywords and reports too
    run->line_counter = 41;
    encode("");  // the rest of the topic is left out without a word
    encode("e");
  });
  EXPECT_EQ(reports, ReportLine(40, "Topic text too long", "~E~:7 ~E~:99"));
  EXPECT_EQ(run->code_count, 19995u);
  EXPECT_EQ(run->keywords, (std::vector<std::uint16_t>{1}));
  EXPECT_TRUE(run->topic_full);
}

TEST(TopicLimit, TriedLinePastTheBufferLeavesKeptCodesIntact) {
  auto run = MakeRun(kLabels);
  std::string literals;
  // A and B alternate so that no run forms: 160 literals and the end of the line are 481 codes. On
  // top of the 19,800 kept ones that passes 20,000, and trying the line must not disturb what is
  // already stored.
  for (int i = 0; i < 160; ++i) literals.push_back(i % 2 ? 'A' : 'B');  // 3 codes each
  std::string reports = CaptureStandardOutput([&] {
    SetCurrentLine(*run, "e");
    while (run->code_count < 19800) EncodeTopicLine(*run);
    SetCurrentLine(*run, literals);
    EncodeTopicLine(*run);
  });
  EXPECT_EQ(LinesOf(reports).size(), 1u);
  EXPECT_EQ(run->code_count, 19800u);
  for (std::size_t i = 0; i < 19800 / 2; ++i) ASSERT_EQ(run->nibbles[i], 0x02) << i;  // e, end of line
}

}  // namespace
