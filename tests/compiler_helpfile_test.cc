// Whole help files: small sources compiled by the built program, compared
// byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using testing_support::ReportLine;
using testing_support::FromHex;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::ToHex;
using testing_support::WriteFile;

const std::string kHead = "Movrel help compiler\r\n\r\nFile source.txt\r\n";
const std::string kOpened = "1        Successfully opened output file \"out.hlp\".\r\n";

// Signature block and header record: the same in every help file.
const std::string kFixedHex =
    "54 55 52 42 4F 20 50 41 53 43 41 4C 20 48 45 4C 50 20 46 49 4C 45 2E 00 1A "
    "24 2A 24 2A 20 26 26 26 26 24 2A 24 00 34 02 "
    "00 09 00 00 00 02 00 88 13 18 50 01 ";
// Compression record when A is the only character counted.
const std::string kOnlyAHex = "05 0F 00 02 00 41 41 41 41 41 41 41 41 41 41 41 41 41 ";

std::string Source(const std::vector<std::string>& lines) {
  std::string text = "%OUTFILE out.hlp\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Compiled {
  std::string output;
  int exit_code = -1;
  std::string help;
};

Compiled Compile(const std::string& source) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/source.txt", source);
  auto result = RunProgram({Movrel_PATH, "source.txt"}, "", dir);
  return {result.output, result.exit_code, ReadFile(dir + "/out.hlp")};
}

unsigned Word(const std::string& help, std::size_t at) {
  return static_cast<unsigned char>(help.at(at)) | static_cast<unsigned char>(help.at(at + 1)) << 8;
}

std::size_t TopicPosition(const std::string& help, int topic) {
  std::size_t entry = 75 + 3 * static_cast<std::size_t>(topic);
  return Word(help, entry) | static_cast<std::size_t>(static_cast<unsigned char>(help.at(entry + 2))) << 16;
}

// A topic's two records as the context table finds them.
struct Topic {
  std::string text_record;
  std::vector<unsigned> keywords;
  std::size_t end = 0;  // first byte after its keyword record
};

Topic TopicAt(const std::string& help, int topic) {
  Topic found;
  std::size_t at = TopicPosition(help, topic);
  EXPECT_EQ(help.at(at), 2) << "text record of topic " << topic;
  found.text_record = help.substr(at, 3 + Word(help, at + 1));
  at += found.text_record.size();
  EXPECT_EQ(help.at(at), 3) << "keyword record of topic " << topic;
  EXPECT_EQ(help.substr(at + 3, 4), std::string(4, '\0'));
  unsigned count = Word(help, at + 7);
  EXPECT_EQ(Word(help, at + 1), 6 + 2 * count);
  for (unsigned k = 0; k < count; ++k) found.keywords.push_back(Word(help, at + 9 + 2 * k));
  found.end = at + 9 + 2 * count;
  return found;
}

// One topic, the line A: the text record of a topic whose one character is
// table entry 1, then an empty keyword record. The context table points
// past the empty index record and the empty description record.
const std::string kOneTopicHex = kFixedHex + kOnlyAHex +
                                 "01 05 00 01 00 5A 00 00 "
                                 "04 02 00 00 00 "
                                 "06 04 00 FF FF 00 00 "
                                 "02 04 00 01 F0 01 00 "
                                 "03 06 00 00 00 00 00 00 00";

TEST(HelpFile, OneTopicWholeFile) {
  Compiled c = Compile(Source({"%1", "A", "%INDEX", "%END"}));
  EXPECT_EQ(c.output, kHead + kOpened);
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(ToHex(c.help), ToHex(FromHex(kOneTopicHex)));
}

TEST(HelpFile, DescriptionEmptyTopicAndIndexEntry) {
  Compiled c = Compile(Source({"%DESCRIPTION Help", "%1", "A", "%2", "%INDEX", "A 1", "%END"}));
  EXPECT_EQ(c.output, kHead + kOpened + ReportLine(2, "Description found", "Help"));
  std::string expected = kFixedHex + kOnlyAHex +
                         "01 08 00 02 00 65 00 00 75 00 00 "
                         "04 06 00 01 00 01 41 00 00 "
                         "06 08 00 FF FF 04 48 65 6C 70 00 "
                         "02 04 00 01 F0 01 00 03 06 00 00 00 00 00 00 00 "  // at 101
                         "02 03 00 F0 01 00 03 06 00 00 00 00 00 00 00";     // at 117
  EXPECT_EQ(ToHex(c.help), ToHex(FromHex(expected)));
}

TEST(HelpFile, KeywordRecordAndPackedCodes) {
  // Counted: A, : and 2 once each, so the table is 2, :, A, A, ...; the line
  // gives 15 2 0 (mark), 3 (A), 15 2 0 (mark), 0, then the end of the topic.
  Compiled c = Compile(Source({"%2", "~A~:2", "%INDEX", "%END"}));
  EXPECT_EQ(c.output, kHead + kOpened);
  std::string expected = kFixedHex + "05 0F 00 02 00 32 3A 41 41 41 41 41 41 41 41 41 41 41 " +
                         "01 05 00 01 00 5A 00 00 "
                         "04 02 00 00 00 "
                         "06 04 00 FF FF 00 00 "
                         "02 07 00 2F 30 2F 00 F0 01 00 "
                         "03 08 00 00 00 00 00 01 00 00 00";
  EXPECT_EQ(ToHex(c.help), ToHex(FromHex(expected)));
}

TEST(HelpFile, IndexRecordFrontCoding) {
  const std::string forty_k = "ABCDEFGHIJ" + std::string(30, 'K');
  const std::string forty_l = "ABCDEFGHIJ" + std::string(30, 'L');
  std::string k21, l28;
  for (int i = 0; i < 21; ++i) k21 += " 4B";
  for (int i = 0; i < 28; ++i) l28 += " 4C";
  struct Case {
    std::vector<std::string> index_lines;
    std::string record_hex;
  } cases[] = {
      {{}, "04 02 00 00 00"},
      {{"Assign 1", "Assigned 1", "Assignment 2", "Exit 1", "Exit 2"},
       "04 21 00 05 00 "
       "06 41 73 73 69 67 6E 00 00 "  // Assign
       "C2 65 64 00 00 "              // (Assign)ed
       "C4 6D 65 6E 74 01 00 "        // (Assign)ment
       "04 45 78 69 74 01 00 "        // Exit, the later line first
       "80 00 00"},                   // (Exit)
      {{"ABC 1", "abc 2"}, "04 0E 00 02 00 03 41 42 43 00 00 03 61 62 63 01 00"},
      {{forty_k + " 1", forty_l + " 2"},
       "04 46 00 02 00 1F 41 42 43 44 45 46 47 48 49 4A" + k21 + " 00 00 FF 48 49 4A" + l28 + " 01 00"},
      {{"Nowhere 99"}, "04 0C 00 01 00 07 4E 6F 77 68 65 72 65 FF FF"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> lines = {"%1", "%2", "%INDEX"};
    lines.insert(lines.end(), k.index_lines.begin(), k.index_lines.end());
    lines.push_back("%END");
    Compiled c = Compile(Source(lines));
    std::string record = FromHex(k.record_hex);
    ASSERT_GE(c.help.size(), 81 + record.size() + 7);
    EXPECT_EQ(ToHex(c.help.substr(81, record.size())), ToHex(record));
    EXPECT_EQ(ToHex(c.help.substr(81 + record.size(), 7)), "06 04 00 FF FF 00 00")
        << "the description record follows the patched index record";
    EXPECT_EQ(TopicPosition(c.help, 0), 81 + record.size() + 7);
  }
}

TEST(HelpFile, OnlyTopicLinesAreEncoded) {
  // Text before the first topic, index lines and text after a description
  // line belong to no topic; a # line inside a topic is text.
  Compiled outside = Compile(Source({"AAAA", "%1", "A", "%INDEX", "A 1", "%DESCRIPTION d", "AAA", "%END"}));
  EXPECT_EQ(outside.output, kHead + kOpened + ReportLine(7, "Description found", "d"));
  EXPECT_EQ(ToHex(outside.help), ToHex(FromHex(kFixedHex + kOnlyAHex +
                                               "01 05 00 01 00 5F 00 00 "
                                               "04 06 00 01 00 01 41 00 00 "
                                               "06 05 00 FF FF 01 64 00 "
                                               "02 04 00 01 F0 01 00 03 06 00 00 00 00 00 00 00")));

  // Nothing counted at all: every table entry is 0. The # line gives
  // 15 3 2 (#), 15 1 4 (A), 0, then the end of the topic.
  Compiled comment = Compile(Source({"%1", "#A", "%INDEX", "%END"}));
  EXPECT_EQ(ToHex(TopicAt(comment.help, 0).text_record), "02 06 00 3F F2 41 00 1F 00");
}

TEST(HelpFile, EndOfPassTwo) {
  struct Case {
    std::vector<std::string> lines;
    std::string reports;
    std::string help_hex;
  } cases[] = {
      // The end of the source ends both passes as an end line would.
      {{"%1", "A", "%INDEX"}, ReportLine(4, "Unexpected end of file, should end with", "%END"), kOneTopicHex},
      // An end line in lower case ends both passes.
      {{"%1", "A", "%INDEX", "%end", "%2", "Z"}, "", kOneTopicHex},
      // A description whose text is %END ends both passes: one topic only.
      {{"%1", "A", "%INDEX", "%DESCRIPTION %end", "%2", "B", "%END"},
       ReportLine(5, "Description found", "%end"),
       kFixedHex + kOnlyAHex +
           "01 05 00 01 00 5E 00 00 04 02 00 00 00 06 08 00 FF FF 04 25 65 6E 64 00 "
           "02 04 00 01 F0 01 00 03 06 00 00 00 00 00 00 00"},
      // No label line before the end: no topics at all.
      {{"%INDEX", "%END", "%1"}, "",
       kFixedHex + "05 0F 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 02 00 00 00 04 02 00 00 00 "
                   "06 04 00 FF FF 00 00"},
  };
  for (const Case& k : cases) {
    Compiled c = Compile(Source(k.lines));
    EXPECT_EQ(c.output, kHead + kOpened + k.reports) << k.lines.back();
    EXPECT_EQ(ToHex(c.help), ToHex(FromHex(k.help_hex))) << k.lines.back();
  }

  // An end line with a blank after it is no end: it closes the topic, and
  // the text after it belongs to none; the next label line opens topic 1.
  Compiled blank = Compile(Source({"%1", "A", "%END ", "B", "%2", "%INDEX", "%END"}));
  EXPECT_EQ(blank.output, kHead + kOpened + ReportLine(4, "Invalid Context label or Command", "%END "));
  EXPECT_EQ(ToHex(TopicAt(blank.help, 0).text_record), "02 04 00 01 F0 01 00");
  EXPECT_EQ(ToHex(TopicAt(blank.help, 1).text_record), "02 03 00 F0 01 00");
  EXPECT_EQ(TopicAt(blank.help, 1).end, blank.help.size());
}

TEST(HelpFile, EveryReportOfPassTwoWithItsLine) {
  std::vector<std::string> lines = {
      "Text before any topic ~is not~ read",  // 2
      "%1",                                   // 3
      "Title",                                // 4
      "~Good~:2 and ~bad~ and ~open",         // 5
      "~Unknown~:999",                        // 6
      "#~comment~",                           // 7
      "%2",                                   // 8
      "~x~:",                                 // 9
      "%INDEX",                               // 10
      "Title 1",                              // 11
      "~Not a keyword 2",                     // 12
      "%DESCRIPTION ~Not~ a topic",           // 13
      "After the description ~x~",           // 14
      "%END",                                 // 15
  };
  Compiled c = Compile(Source(lines));
  const std::string no_label = "Context label not found after keyword";
  EXPECT_EQ(c.output, kHead + kOpened + ReportLine(13, "Description found", "~Not~ a topic") +
                          ReportLine(5, no_label, lines[3]) + ReportLine(5, "End of Keyword not found", lines[3]) +
                          ReportLine(6, "Context for Keyword not found", lines[4]) + ReportLine(7, no_label, lines[5]) +
                          ReportLine(9, no_label, lines[7]));
  EXPECT_EQ(c.exit_code, 0);
  // Label 2 is topic 1; label 999 names none and leads to topic number 2,
  // although there are only two topics.
  EXPECT_EQ(TopicAt(c.help, 0).keywords, (std::vector<unsigned>{1, 1, 1, 2, 1}));
  EXPECT_EQ(TopicAt(c.help, 1).keywords, (std::vector<unsigned>{1}));
  EXPECT_EQ(TopicAt(c.help, 1).end, c.help.size());
}

// 159 bytes that the pre-scan never counts and that never form a run: each
// is a literal of 3 codes, so a line is exactly 478 codes.
std::string LiteralLine() {
  const char kUncounted[] = {1, 3, 4, 5, 6, 7, 8};
  std::string line;
  for (int i = 0; i < 159; ++i) line.push_back(kUncounted[i % 7]);
  return line;
}

TEST(HelpFileLimits, TopicTextTooLong) {
  std::vector<std::string> lines = {"%1", "~k~:2"};                // lines 2, 3: 8 codes
  for (int i = 0; i < 41; ++i) lines.push_back(LiteralLine());  // lines 4 to 44: 19,606
  std::string dropped = LiteralLine().substr(0, 150) + "~z~:999";  // would pass 20,000
  lines.push_back(dropped);                                       // line 45
  lines.push_back(LiteralLine());
  lines.push_back("");
  lines.insert(lines.end(), {"%2", "k", "%INDEX", "%END"});
  Compiled c = Compile(Source(lines));
  EXPECT_EQ(c.output, kHead + kOpened + ReportLine(45, "Topic text too long", dropped));
  Topic first = TopicAt(c.help, 0);
  EXPECT_EQ(first.text_record.size(), 3u + (19606 + 5 + 1) / 2);
  EXPECT_EQ(first.text_record.substr(first.text_record.size() - 3), FromHex("F0 01 00"))
      << "the topic ends as every topic does";
  EXPECT_EQ(first.keywords, (std::vector<unsigned>{1})) << "the left-out line's keyword is gone too";
  // Counted: 9 three times, : and k twice: k is table entry 3.
  Topic second = TopicAt(c.help, 1);
  EXPECT_EQ(ToHex(second.text_record), "02 04 00 03 F0 01 00");
  EXPECT_EQ(second.end, c.help.size());
}

TEST(HelpFileLimits, TooManyTopics) {
  auto source_with = [](int topics) {
    std::vector<std::string> lines;
    for (int label = 1; label <= topics; ++label) lines.push_back("%" + std::to_string(label));
    lines.insert(lines.end(), {"%INDEX", "%END"});
    return Source(lines);
  };
  Compiled most = Compile(source_with(21844));
  EXPECT_EQ(most.output, kHead + kOpened);
  EXPECT_EQ(ToHex(most.help.substr(70, 5)), "01 FE FF 54 55");
  EXPECT_EQ(TopicPosition(most.help, 21843), most.help.size() - 15);

  Compiled beyond = Compile(source_with(21845));
  EXPECT_EQ(beyond.output, kHead + kOpened + ReportLine(0, "Fatal Error: Too many topics", ""));
  EXPECT_EQ(beyond.exit_code, 0);
  EXPECT_EQ(beyond.help, "");
}

TEST(HelpFileLimits, IndexTableTooLarge) {
  // The keyword A sorts first: 4 bytes, and 3 for each repeat, which shares
  // its one character; each 40-character keyword takes 34 bytes after them.
  // 2 + 4 + 15 * 3 + 1926 * 34 = 65,535.
  auto source_with = [](int short_keywords) {
    std::vector<std::string> lines = {"%1", "%INDEX"};
    for (int i = 0; i < short_keywords; ++i) lines.push_back("A 1");
    for (int i = 0; i < 1926; ++i) lines.push_back(std::string(40, 'K') + " 1");
    lines.push_back("%END");
    return Source(lines);
  };
  Compiled fits = Compile(source_with(16));
  EXPECT_EQ(fits.output, kHead + kOpened);
  EXPECT_EQ(ToHex(fits.help.substr(78, 5)), "04 FF FF 96 07");
  EXPECT_EQ(ToHex(fits.help.substr(78 + 3 + 65535, 7)), "06 04 00 FF FF 00 00");

  Compiled beyond = Compile(source_with(17));
  EXPECT_EQ(beyond.output, kHead + kOpened + ReportLine(0, "Fatal Error: Index Table too large", ""));
  EXPECT_EQ(beyond.exit_code, 0);
  EXPECT_EQ(beyond.help, "");
}

TEST(HelpFileLimits, HelpFileTooLarge) {
  // Topics of 41 literal lines: 19,603 codes, a text record of 9,805 bytes
  // and a keyword record of 9. The first topic whose text record would
  // begin at 16,777,216 or beyond is refused when its closing line is read.
  const int topics = 1712;
  const int topic_size = 3 + (41 * 478 + 5 + 1) / 2 + 9;
  std::string literal = LiteralLine() + "\r\n";
  std::string source = "%OUTFILE out.hlp\r\n";
  source.reserve(static_cast<std::size_t>(topics) * 42 * 161 + 100);
  for (int label = 1; label <= topics; ++label) {
    source += "%" + std::to_string(label) + "\r\n";
    for (int i = 0; i < 41; ++i) source += literal;
  }
  source += "%INDEX\r\n%END\r\n";
  long position = 75 + 3 * topics + 5 + 7;
  int refused = 0;
  for (; position < (1L << 24); position += topic_size) ++refused;
  ASSERT_LT(refused + 1, topics);
  int closing_line = (2 + (refused + 1) * 42) % 65536;

  Compiled c = Compile(source);
  EXPECT_EQ(c.output, kHead + kOpened +
                          ReportLine(closing_line, "Fatal Error: Help file too large", "%" + std::to_string(refused + 2)));
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(c.help.size(), 0u);
}

}  // namespace
