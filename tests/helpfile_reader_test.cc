// The reader on hand-made help files: what it rebuilds from a valid file and
// where it stops on a broken one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

#include "helpfile/dump.h"
#include "helpfile/reader.h"
#include "helpfile_fixture.h"

namespace {

using helpfile::ParseHelpFile;
using helpfile::ParseResult;
using helpfile_fixture::BuildFile;
using helpfile_fixture::ValidFile;

// The numbers expected here follow from the record layout: a type byte, a two-byte length that
// counts only the body, then the body. Each record therefore starts at the last one's position + 3
// + length: 40 + 3 + 9 = 52 for the compression record, 52 + 3 + 15 = 70 for the context record,
// 70 + 3 + 11 = 84 for the index. The offsets in the corruption table further down rest on the
// same layout, so a change to the valid file shifts them all.
TEST(HelpfileReader, ValidFileIsReadInFull) {
  ParseResult result = ParseHelpFile(ValidFile());
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  const helpfile::HelpFile& file = *result.file;

  EXPECT_EQ(file.size, 174u);
  EXPECT_EQ(file.compression[0], 0);
  EXPECT_EQ(file.compression[1], 'A');
  EXPECT_EQ(file.compression[13], 'd');
  // Each context entry is the position of a topic's text record, not of its keyword record. Topic
  // 1 takes 22 bytes, 3 + 8 for its text record and 3 + 8 for its keyword record, so topic 2
  // starts at 137 + 22 = 159.
  EXPECT_EQ(file.context, (std::vector<std::uint32_t>{121, 137, 159}));

  ASSERT_EQ(file.index.size(), 3u);
  EXPECT_EQ(file.index[0].keyword, "Assign");
  EXPECT_EQ(file.index[1].keyword, "Assigned");
  EXPECT_EQ(file.index[2].keyword, "Assignment");
  EXPECT_EQ(file.index[0].topic, 0);
  EXPECT_EQ(file.index[1].topic, 1);
  // Stored as the word 0xFFFF and read as a signed -1: a keyword that leads to no topic.
  EXPECT_EQ(file.index[2].topic, -1);
  EXPECT_EQ(file.index_position, 84u);
  EXPECT_EQ(file.description, "Help");
  EXPECT_EQ(file.description_position, 110u);

  ASSERT_EQ(file.topics.size(), 3u);
  EXPECT_EQ(file.topics[0].text.lines, (std::vector<std::string>{"A"}));
  // Code 1 is table entry 1, 'A', and the 0 after it ends the line. The last five codes, 0 15 1 0
  // 0, are the end-of-topic sequence. Seven codes at two to a byte need four bytes, and the spare
  // half byte of the last one is left out of the codes.
  EXPECT_EQ(file.topics[0].text.codes, (std::vector<unsigned char>{1, 0, 0, 15, 1, 0, 0}));
  // The literal is split because "\x02AA" would be read as one long hex escape. The 0x02 bytes are
  // the delimiters around a cross reference, and they stay in the decoded line.
  EXPECT_EQ(file.topics[1].text.lines, (std::vector<std::string>{"\x02" "AA\x02"}));
  EXPECT_EQ(file.topics[1].keywords, (std::vector<std::uint16_t>{0}));
  // The text record has 8 bytes of body, so the keyword record follows at 137 + 3 + 8 = 148.
  EXPECT_EQ(file.topics[1].position, 137u);
  EXPECT_EQ(file.topics[1].keyword_position, 148u);
  EXPECT_TRUE(file.topics[2].text.lines.empty());
  // An empty topic still holds the five codes of the end-of-topic sequence, which yield no line at
  // all, not one empty line.
  EXPECT_EQ(file.topics[2].text.codes.size(), 5u);
  EXPECT_TRUE(file.topics[2].keywords.empty());
}

// Runs both ways to a dump, from a full parse and from a scan, and compares them before looking at
// the content. The content is checked by fragments, so the order of the sections is not pinned
// down here.
TEST(HelpfileReader, DumpShowsTablesIndexAndTopics) {
  ParseResult result = ParseHelpFile(ValidFile());
  ASSERT_TRUE(result.file);
  std::string dump = helpfile::DumpHelpFile(*result.file);
  // The dump written topic by topic from a scan is the same text.
  ParseResult scan = helpfile::ScanHelpFile(ValidFile());
  ASSERT_TRUE(scan.file);
  // The index part of the dump quotes topic titles, but a scan holds no text, so the titles are
  // read from the bytes first and handed to WriteDump. Topic 1's title appears as "AA", without
  // the delimiters that its line holds.
  helpfile::DumpTitles titles = helpfile::ReadDumpTitles(ValidFile(), *scan.file);
  ASSERT_FALSE(titles.error);
  std::ostringstream streamed;
  helpfile::WriteDump(ValidFile(), *scan.file, titles.titles, streamed);
  EXPECT_EQ(streamed.str(), dump);
  for (const char* part : {
           "3 topics, 3 entries in the index",
           "   1 'A'       2 ' '       3 'e'",
           "  Assign      -> topic 0  \"A\"\n",
           "  Assigned    -> topic 1  \"AA\"\n",
           "  Assignment  -> no topic (-1)\n",
           "Description at 110: \"Help\"\n",
           "Topic 0 at 121: 1 line, 7 codes in 4 bytes, 0 cross references\n    1 | A\n",
           "    1 | [AA]->0\n      cross reference 0 -> topic 0  \"A\"\n",
           "Topic 2 at 159: no lines, 5 codes in 3 bytes, 0 cross references\n",
       }) {
    EXPECT_NE(dump.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << dump;
  }
}

// An entry's first byte packs two numbers: the high three bits are p, the characters taken over
// from the previous keyword, and the low five are m, the characters stored after it. 0x80 is p =
// 4, m = 0, and 0xFF is p = 7, m = 31, the largest of both. The cases cover these limits and a
// keyword that is wholly shared.
TEST(HelpfileReader, IndexFrontCodingIsUndone) {
  std::string forty = "XBCDEFGHIJabcdefghijABCDEFGHIJabcdefghij";
  // Shares its first 10 characters with the string above, more than the three bits of p can
  // express, so the entry built from it has to share 7 and store the other three again.
  std::string other = "XBCDEFGHIJ" + std::string(30, 'x');
  std::string entries =
      "\x03" "ABC" + helpfile_fixture::Word(0) +
      "\x03" "abc" + helpfile_fixture::Word(0xFFFF) +         // case counts: p = 0
      "\x04" "Exit" + helpfile_fixture::Word(0) +
      "\x80" + helpfile_fixture::Word(0) +                      // Exit again: p = 4, m = 0
      "\x1F" + forty.substr(0, 31) + helpfile_fixture::Word(0) +  // 40 characters cut to 31
      "\xFF" + other.substr(7, 31) + helpfile_fixture::Word(0);   // p = 7, characters 8 to 38
  // The one topic is needed because the entries lead to topic 0, which would be out of range in a
  // file without topics.
  std::string bytes = BuildFile(6, entries, "", {{{1, 0, 0, 15, 1, 0, 0}, {}}});
  ParseResult result = ParseHelpFile(bytes);
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  const std::vector<helpfile::IndexEntry>& index = result.file->index;
  ASSERT_EQ(index.size(), 6u);
  // "ABC" and "abc" are equal for the index order, which ignores case, but sharing compares the
  // exact bytes. Taking p from the folded text would give back "ABC" here.
  EXPECT_EQ(index[1].keyword, "abc");
  EXPECT_EQ(index[1].topic, -1);
  EXPECT_EQ(index[3].keyword, "Exit");
  EXPECT_EQ(index[4].keyword, forty.substr(0, 31));
  // 7 shared characters and 31 stored ones make 38, so this keyword is longer than the 31
  // characters an entry can store itself. The last two of the 40 are lost.
  EXPECT_EQ(index[5].keyword, other.substr(0, 38));
  EXPECT_EQ(index[5].shared, 7u);
  EXPECT_EQ(result.file->description, "");
}

// A cross reference whose label names no topic leads to topic 2 even when
// the file has fewer topics: the compiler writes such files, so they pass.
TEST(HelpfileReader, FallbackTopicTwoIsAcceptedAndShownAsMissing) {
  // Decodes to 0x02, 'A', 0x02, the end of the line and the end-of-topic sequence. Code 15
  // introduces a byte given in full, low half first, so 15 2 0 is 0x02.
  std::vector<int> codes = {15, 2, 0, 1, 15, 2, 0, 0, 0, 15, 1, 0, 0};
  ParseResult result = ParseHelpFile(BuildFile(0, "", "", {{codes, {2}}}));
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  EXPECT_EQ(result.file->topics[0].keywords, (std::vector<std::uint16_t>{2}));
  std::string dump = helpfile::DumpHelpFile(*result.file);
  EXPECT_NE(dump.find("[A]->2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("-> topic 2 (no such topic)"), std::string::npos) << dump;

  // The exception holds for target 2 alone: with the same single topic, target 3 is refused.
  ParseResult three = ParseHelpFile(BuildFile(0, "", "", {{codes, {3}}}));
  ASSERT_FALSE(three.file);
  EXPECT_NE(three.error.message.find("leads to topic 3, but the file has 1 topics"),
            std::string::npos)
      << three.error.message;
}

// A source character 0x02 decodes like a delimiter but has no target: the
// dump shows what it can instead of refusing.
TEST(HelpfileReader, DumpToleratesDelimitersWithoutTargets) {
  // "\x02A\x02 \x02" with one target: one pair, then a lone delimiter that
  // opens a cross reference to the line's end.
  std::vector<int> one_pair = {15, 2, 0, 1, 15, 2, 0, 2, 15, 2, 0, 0, 0, 15, 1, 0, 0};
  // two pairs but an empty keyword list
  std::vector<int> two_pairs = {15, 2, 0, 15, 2, 0, 15, 2, 0, 15, 2, 0, 0, 0, 15, 1, 0, 0};
  ParseResult result =
      ParseHelpFile(BuildFile(0, "", "", {{one_pair, {0}}, {two_pairs, {}}}));
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  std::string dump = helpfile::DumpHelpFile(*result.file);
  EXPECT_NE(dump.find("    1 | [A]->0 []->?\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("    1 | []->?[]->?\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("note: the text holds 2 cross references, the keyword record lists 0 targets"),
            std::string::npos)
      << dump;
}

// With a topic count of 0 the reader expects the end of the data right after the description
// record.
TEST(HelpfileReader, FileWithoutTopicsEndsAfterDescription) {
  std::string bytes = BuildFile(0, "", "", {});
  ParseResult result = ParseHelpFile(bytes);
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  EXPECT_TRUE(result.file->topics.empty());

  // The added byte is the type of a text record, yet it counts as left over: the topic count
  // decides how many topics are read, not what follows in the file. The fault lies at the first
  // extra byte, which is the old size.
  ParseResult extra = ParseHelpFile(bytes + "\x02");
  ASSERT_FALSE(extra.file);
  EXPECT_EQ(extra.error.offset, bytes.size());
}

// One way to damage the valid file and the fault it must cause. The offset is where the reader
// places the fault, which need not be the byte that was changed.
struct Corruption {
  const char* what;
  std::function<void(std::string&)> change;
  std::size_t offset;  // where the reader must say the fault lies
  const char* message;  // part of its message
};

// Keeps only the low byte of the value. Words are stored low byte first, so one call on a word's
// first byte is enough for small values, while 0xFFFE needs two calls, 0xFE and then 0xFF.
void Set(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value);
}

// The offsets tell which of two disagreeing fields is blamed. A wrong topic count, description
// length or keyword count is reported at the record's length word: count 4 at byte 73 asks for 2 +
// 3 * 4 = 14 bytes, and the length at 71 says 11. A wrong entry count is reported at the count if
// too high, but at the first unread entry if too low. Changing the order of the reader's checks
// can move these offsets.
TEST(HelpfileReader, EachCorruptionIsNamedWithItsOffset) {
  // For the index cases: the entries start at 89 with 0x06 "Assign", at 98 with 0xC2 "ed" and at
  // 103 with 0xC4 "ment", each followed by a topic word. Writing 'z' at 99 turns "Assigned" into
  // "Assignzd", and the next entry, still sharing "Assign", then comes too early. That is why the
  // fault is at 103 and not at the changed byte.
  const std::vector<Corruption> cases = {
      {"signature", [](std::string& b) { Set(b, 24, 0x1B); }, 24,
       "signature byte 24 is 0x1B, every help file has 0x1A there"},
      {"header length", [](std::string& b) { Set(b, 41, 10); }, 41,
       "the length of the header record is 10, it must be 9"},
      {"header body", [](std::string& b) { Set(b, 47, 0x89); }, 47, "header byte 4 is 0x89"},
      {"record order", [](std::string& b) { Set(b, 52, 6); }, 52,
       "expected the compression record (type 5), found a record of type 6"},
      {"compression length", [](std::string& b) { Set(b, 53, 16); }, 53,
       "the length of the compression record is 16, it must be 15"},
      {"compression type", [](std::string& b) { Set(b, 55, 3); }, 55,
       "the compression type is 3, it must be 2"},
      {"table entry 0", [](std::string& b) { Set(b, 56, 0x20); }, 56,
       "compression table entry 0 is 0x20, it must be 0"},
      {"table entry below 32", [](std::string& b) { Set(b, 57, 0x00); }, 57,
       "compression table entry 1 is 0x00, a character no compiler puts in the table"},
      {"table entry 255", [](std::string& b) { Set(b, 62, 0xFF); }, 62,
       "compression table entry 6 is 0xFF, a character no compiler"},
      {"table entry tilde", [](std::string& b) { Set(b, 69, 0x7E); }, 69,
       "compression table entry 13 is 0x7E, a character no compiler"},
      {"table repeat, then another", [](std::string& b) { Set(b, 58, 0x41); }, 58,
       "compression table entry 2 repeats entry 1 (0x41), but a later entry differs"},
      {"table entry chosen twice", [](std::string& b) { Set(b, 60, 0x41); }, 60,
       "compression table entry 4 is 0x41, already entry 1: each character is chosen once"},
      {"table differs after repeats", [](std::string& b) { Set(b, 67, 0x72); Set(b, 68, 0x72); },
       67, "compression table entry 11 repeats entry 10 (0x72), but a later entry differs"},
      {"topic count", [](std::string& b) { Set(b, 73, 4); }, 71,
       "the length of the context record is 11, it must be 14 (2 + 3n for the topic count n = 4)"},
      {"context entry", [](std::string& b) { Set(b, 78, 0x8A); }, 78,
       "context table entry 1 gives 138 (0x00008A), but topic 1's text record starts at 137"},
      {"context never filled", [](std::string& b) { Set(b, 75, 0); }, 75,
       "context table entry 0 gives 0"},
      {"index type", [](std::string& b) { Set(b, 84, 6); }, 84,
       "expected the index record (type 4), found a record of type 6"},
      {"index length short", [](std::string& b) { Set(b, 85, 22); }, 103,
       "index entry 2 (4 characters and a topic word) runs past the end of the index record "
       "at offset 109"},
      {"index length long", [](std::string& b) { Set(b, 85, 24); }, 110,
       "the index record's body has 1 byte left after the 3 entries"},
      {"entry count high", [](std::string& b) { Set(b, 87, 4); }, 87,
       "the entry count is 4, but the index record's body (23 bytes) ends after 3 entries"},
      {"entry count low", [](std::string& b) { Set(b, 87, 2); }, 103,
       "the index record's body has 7 bytes left after the 2 entries that its entry count gives"},
      {"first entry shares", [](std::string& b) { Set(b, 89, 0x26); }, 89,
       "index entry 0 has the length byte 0x26: it shares 1 characters with a previous keyword"},
      {"shares too much", [](std::string& b) { Set(b, 98, 0xE2); }, 98,
       "index entry 1 shares 7 characters with the previous keyword \"Assign\", which has only 6"},
      {"index out of order", [](std::string& b) { Set(b, 99, 'z'); }, 103,
       "index entry 2 \"Assignment\" comes after \"Assignzd\", out of keyword order"},
      {"index topic too high", [](std::string& b) { Set(b, 96, 3); }, 96,
       "index entry 0 \"Assign\" leads to topic 3, but the file has 3 topics"},
      {"index topic below -1", [](std::string& b) { Set(b, 101, 0xFE); Set(b, 102, 0xFF); }, 101,
       "index entry 1 \"Assigned\" leads to topic 65534"},
      {"description mark", [](std::string& b) { Set(b, 113, 0xFE); }, 113,
       "the description record begins with 0xFE 0xFF, it must begin with FF FF"},
      {"description length", [](std::string& b) { Set(b, 115, 5); }, 111,
       "the length of the description record is 8, it must be 9 (4 + the text length 5"},
      {"description NUL", [](std::string& b) { Set(b, 117, 0); }, 117,
       "the description text holds a 0 byte at character 2"},
      {"description end", [](std::string& b) { Set(b, 120, 0x21); }, 120,
       "the description text ends with 0x21 instead of a 0 byte"},
      {"text record type", [](std::string& b) { Set(b, 121, 3); }, 121,
       "expected the text record of topic 0 (type 2), found a record of type 3"},
      {"text too short", [](std::string& b) { Set(b, 138, 2); }, 138,
       "the length of the text record of topic 1 is 2, it must be 3 to 10000 bytes"},
      {"text past the end", [](std::string& b) { Set(b, 160, 16); }, 160,
       "the length word of the text record of topic 2 gives 16 bytes, but the file has only 12"},
      {"pad not zero", [](std::string& b) { Set(b, 127, 0x30); }, 125,
       "topic 0's text, code 2: the text does not end with the end-of-topic sequence "
       "0 15 1 0 0 (its last codes are 0 15 1 0 0 3)"},
      {"run of end of line", [](std::string& b) { Set(b, 142, 0x00); }, 142,
       "topic 1's text, code 5: the run at code 3 repeats code 0"},
      {"keyword reserved", [](std::string& b) { Set(b, 132, 1); }, 132,
       "byte 1 of the keyword record of topic 0 is 0x01, its first 4 bytes must be 0"},
      {"keyword count", [](std::string& b) { Set(b, 155, 2); }, 149,
       "the length of the keyword record of topic 1 is 8, it must be 10 (6 + 2k for the keyword "
       "count k = 2)"},
      {"keyword target", [](std::string& b) { Set(b, 157, 5); }, 157,
       "keyword 0 of topic 1 leads to topic 5, but the file has 3 topics"},
      {"keyword record missing", [](std::string& b) { Set(b, 165, 2); }, 165,
       "expected the keyword record of topic 2 (type 3), found a record of type 2"},
      {"left over", [](std::string& b) { b += '\0'; }, 174,
       "1 byte is left over after the last topic's keyword record"},
  };
  for (const Corruption& c : cases) {
    // A fresh copy for each case, so that the faults don't add up and an earlier one can't hide
    // the one under test.
    std::string bytes = ValidFile();
    c.change(bytes);
    ParseResult result = ParseHelpFile(bytes);
    ASSERT_FALSE(result.file) << c.what;
    EXPECT_EQ(result.error.offset, c.offset) << c.what << ": " << result.error.message;
    EXPECT_NE(result.error.message.find(c.message), std::string::npos)
        << c.what << ": " << result.error.message;
  }
}

// Includes the empty input and cuts that fall exactly between two records. These are caught too,
// because the context record promises three topics and each needs both of its records.
TEST(HelpfileReader, EveryCutIsRejectedAtOrBeforeTheCut) {
  const std::string bytes = ValidFile();
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    ParseResult result = ParseHelpFile(std::string_view(bytes).substr(0, length));
    ASSERT_FALSE(result.file) << "cut at " << length;
    // Equality is allowed: when the data simply stops, the first missing byte is at the cut
    // itself.
    EXPECT_LE(result.error.offset, length) << "cut at " << length;
    EXPECT_FALSE(result.error.message.empty());
  }
}

// Every single-bit flip is either rejected with an offset inside the file or
// read into something that can be dumped; bytes that every file holds the
// same are always refused.
TEST(HelpfileReader, BitFlipsNeverCrashTheReader) {
  const std::string bytes = ValidFile();
  std::size_t accepted = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      ParseResult result = ParseHelpFile(flipped);
      if (result.file) {
        ++accepted;
        // The bytes before 57 are the signature, the header record, the compression record's type
        // and length, the compression type and table entry 0. Each has one permitted value, so no
        // flip there may pass. Table entry 1 at 57 is the first byte with a choice.
        EXPECT_GE(at, 57u) << "flip of bit " << bit << " at " << at << " was accepted";
        EXPECT_FALSE(helpfile::DumpHelpFile(*result.file).empty());
      } else {
        // Stricter than for the cuts: a flip leaves the size as it was, and the offset has to
        // point at a byte that exists.
        EXPECT_LT(result.error.offset, flipped.size()) << "flip at " << at;
      }
    }
  }
  // Table entries, keyword and description characters take any value.
  EXPECT_GT(accepted, 0u);
}

// Tables that the compiler's choice can give: every counted character
// once, then the last one repeated; no character counted at all leaves
// every entry 0.
TEST(HelpfileReader, TablesACompilerChoosesAreAccepted) {
  // Each string fills entries 1 to 13, while entry 0 stays 0. The zeros need the count
  // constructor, since a literal would end at the first of them. The last table holds the lowest
  // and highest characters accepted, 32 and 254; the corruption cases refuse 0xFF and a single 0
  // among other characters.
  const std::vector<std::pair<const char*, std::string>> tables = {
      {"thirteen characters", "A etaonisrhld"},
      {"nothing counted", std::string(13, '\0')},
      {"one character", std::string(13, 'A')},
      {"two, then the second again", "Ae" + std::string(11, 'e')},
      {"bytes 32 and 254", " \xFE" + std::string(11, '\xFE')},
  };
  for (const auto& [what, entries] : tables) {
    std::string bytes = ValidFile();
    // Replaces 13 bytes by 13, so the positions in the context table stay right. The topics now
    // decode to other characters, which doesn't matter as only acceptance is checked.
    bytes.replace(57, 13, entries);
    ParseResult result = ParseHelpFile(bytes);
    EXPECT_TRUE(result.file) << what << ": " << helpfile::FormatError(result.error);
  }
}

// An index to build and the offset of the entry that breaks the order. 0 can stand for "accepted"
// because no entry lies at offset 0.
struct IndexOrder {
  const char* what;
  unsigned count;
  std::string entries;
  std::size_t broken_at;  // 0: accepted
};

// Stored keywords are cut to p + 31 characters, so only a difference both
// of them hold, or a whole keyword that is a prefix of the one before it,
// shows an index out of order.
TEST(HelpfileReader, IndexOutOfKeywordOrderIsBroken) {
  using helpfile_fixture::Word;
  const std::string none = Word(0xFFFF);
  // The first entry stands at 80.
  const std::string seven = "\x07" + std::string(7, 'a') + none;
  // 0xFF shares the 7 letters of the entry before and adds 31, which gives 38. The entry before
  // takes 1 + 7 + 2 = 10 bytes, so this one is at 90, and the third, 34 bytes on, at 124.
  const std::string longer = "\xFF" + std::string(31, 'a') + none;  // at 90: 38 a
  // Letters are folded to upper case: '_' (0x5F) comes after 'Z' (0x5A) but would come before 'z'
  // (0x7A). In the prefix case 0x20 is p = 1, m = 0, the whole keyword "a" after "ab". In the last
  // two, 31 stored letters may be a cut keyword that goes on, so nothing is proved, while 30 are
  // less than the limit and must be the whole keyword.
  const std::vector<IndexOrder> cases = {
      {"case folded equal", 2, "\x04" "EXIT" + none + "\x04" "exit" + none, 0},
      {"case folded order", 2, "\x01" "a" + none + "\x01" "B" + none, 0},
      {"descending", 2, "\x01" "b" + none + "\x01" "a" + none, 84},
      {"underscore after letters", 2, "\x01" "Z" + none + "\x01" "_" + none, 0},
      {"letter after underscore", 2, "\x01" "_" + none + "\x01" "Z" + none, 84},
      {"prefix after the longer", 2, "\x02" "ab" + none + "\x20" + none, 85},
      {"cut keyword may go on", 3, seven + longer + "\x1F" + std::string(31, 'A') + none, 0},
      {"whole keyword is shorter", 3, seven + longer + "\x1E" + std::string(30, 'A') + none,
       124},
  };
  for (const IndexOrder& c : cases) {
    ParseResult result = ParseHelpFile(BuildFile(c.count, c.entries, "", {}));
    if (c.broken_at == 0) {
      EXPECT_TRUE(result.file) << c.what << ": " << helpfile::FormatError(result.error);
      continue;
    }
    ASSERT_FALSE(result.file) << c.what;
    EXPECT_EQ(result.error.offset, c.broken_at) << c.what << ": " << result.error.message;
    EXPECT_NE(result.error.message.find("out of keyword order"), std::string::npos)
        << c.what << ": " << result.error.message;
  }
}

// A keyword can hold any byte: each message that names one shows its bytes
// as the dump does, so that none reaches a terminal as a control.
TEST(HelpfileReader, MessagesShowAKeywordsControlBytesEscaped) {
  using helpfile_fixture::kControlKeyword;
  using helpfile_fixture::Word;
  const std::string shown = "\\x1B]2;OWNED\\x07\\x1B[2J\\x1B[H\\x0D\\x08\\x0A\\x9B1m";
  // The size serves as the entry's first byte, which works only while the keyword has fewer than
  // 32 characters; beyond that the size would spill into the bits for shared characters.
  const std::string entry = std::string(1, static_cast<char>(kControlKeyword.size())) + kControlKeyword;
  struct Case {
    unsigned count;
    std::string entries;
    std::string message;
  };
  // One case for each message that quotes a keyword: a topic out of range, a keyword out of order
  // (ESC sorts before "z"), and too many shared characters, where 0xE0 asks for 7 of a keyword
  // that has 3.
  const Case cases[] = {
      {1, entry + Word(7), "index entry 0 \"" + shown + "\" leads to topic 7"},
      {2, "\x01z" + Word(0xFFFF) + entry + Word(0xFFFF), "index entry 1 \"" + shown + "\" comes after \"z\""},
      {2, "\x03\x1B[H" + Word(0xFFFF) + "\xE0" + Word(0xFFFF),
       "shares 7 characters with the previous keyword \"\\x1B[H\", which has only 3"},
  };
  for (const Case& c : cases) {
    ParseResult result = ParseHelpFile(BuildFile(c.count, c.entries, "", {}));
    ASSERT_FALSE(result.file) << c.message;
    const std::string& message = result.error.message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // Looks at the whole message, not just the quoted keyword. The byte 0x9B fails the test
    // whether char is signed or not, being either negative or above 126.
    EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char b) { return b >= 32 && b < 127; })) << message;
  }
}

// The scan keeps everything but the text; each topic then decodes to what
// the full parse holds.
TEST(HelpfileReader, ScanThenDecodeGivesWhatTheFullParseGives) {
  const std::string bytes = ValidFile();
  ParseResult full = ParseHelpFile(bytes);
  ParseResult scan = helpfile::ScanHelpFile(bytes);
  ASSERT_TRUE(full.file && scan.file) << helpfile::FormatError(scan.error);
  ASSERT_EQ(scan.file->topics.size(), full.file->topics.size());
  EXPECT_EQ(scan.file->index.size(), full.file->index.size());
  for (std::size_t t = 0; t < full.file->topics.size(); ++t) {
    const helpfile::Topic& scanned = scan.file->topics[t];
    const helpfile::Topic& parsed = full.file->topics[t];
    // An empty text here means "not decoded yet". It can't be told from an empty topic by the
    // lines alone, so callers go through DecodeTopic.
    EXPECT_TRUE(scanned.text.codes.empty() && scanned.text.lines.empty()) << t;
    EXPECT_EQ(scanned.position, parsed.position) << t;
    EXPECT_EQ(scanned.text_bytes, parsed.text_bytes) << t;
    EXPECT_EQ(scanned.keywords, parsed.keywords) << t;
    helpfile::TopicResult decoded = helpfile::DecodeTopic(bytes, *scan.file, t);
    ASSERT_TRUE(decoded.text) << t << ": " << decoded.error.message;
    EXPECT_EQ(decoded.text->lines, parsed.text.lines) << t;
    EXPECT_EQ(decoded.text->codes, parsed.text.codes) << t;
  }
  // Topics are numbered 0 to 2, so 3 is one past the end and gives no text.
  EXPECT_FALSE(helpfile::DecodeTopic(bytes, *scan.file, 3).text);
  // Topic 0 ends long before byte 173, so its own bytes are intact. It is still refused, because
  // the data is no longer the length that was scanned: a scan result belongs to the exact bytes it
  // was made from.
  EXPECT_FALSE(helpfile::DecodeTopic(bytes.substr(0, 173), *scan.file, 0).text);
}

// A topic's broken codes pass the scan and are found by decoding it; the
// full parse reports whichever fault stands first in the file.
TEST(HelpfileReader, BrokenCodesAreFoundWhenTheTopicIsDecoded) {
  std::string bytes = ValidFile();
  // Codes are stored low half first, so 0x30 keeps the last real code, 0, and sets the unused half
  // to 3. The text then has eight codes and no longer ends with 0 15 1 0 0. The fault is placed at
  // code 2, where that sequence begins, in byte 124 + 2 / 2 = 125.
  Set(bytes, 127, 0x30);  // topic 0's pad nibble
  ParseResult scan = helpfile::ScanHelpFile(bytes);
  ASSERT_TRUE(scan.file) << helpfile::FormatError(scan.error);
  helpfile::TopicResult decoded = helpfile::DecodeTopic(bytes, *scan.file, 0);
  ASSERT_FALSE(decoded.text);
  EXPECT_EQ(decoded.error.offset, 125u);
  EXPECT_NE(decoded.error.message.find("topic 0's text, code 2: the text does not end"),
            std::string::npos)
      << decoded.error.message;
  // Topics are decoded independently: the fault in topic 0 does not affect topic 1.
  EXPECT_TRUE(helpfile::DecodeTopic(bytes, *scan.file, 1).text);

  ParseResult full = ParseHelpFile(bytes + '\0');  // a later fault: a byte left over
  ASSERT_FALSE(full.file);
  EXPECT_EQ(full.error.offset, 125u) << full.error.message;
  // The broken pad is still in place, so the file now has faults at 78 and at 125, and the full
  // parse must name the first.
  Set(bytes, 78, 0x8A);  // an earlier one: topic 1's context entry
  full = ParseHelpFile(bytes);
  ASSERT_FALSE(full.file);
  EXPECT_EQ(full.error.offset, 78u) << full.error.message;
}

TEST(HelpfileReader, InputPastTheLongestHelpFileIsBroken) {
  std::string bytes = ValidFile();
  // Fills the valid file with zeros up to exactly the limit, which is itself an allowed size. The
  // fault found must then be the ordinary one for left-over bytes; one byte more and the size
  // check answers instead.
  bytes.resize(helpfile::kMaxFileSize, '\0');
  ParseResult longest = helpfile::ScanHelpFile(bytes);
  ASSERT_FALSE(longest.file);
  EXPECT_EQ(longest.error.offset, 174u);  // bytes left over: its length was allowed
  bytes += '\0';
  ParseResult longer = helpfile::ScanHelpFile(bytes);
  ASSERT_FALSE(longer.file);
  EXPECT_EQ(longer.error.offset, helpfile::kMaxFileSize);
  EXPECT_NE(longer.error.message.find("more than any help file holds"), std::string::npos);
}

}  // namespace

#ifdef Movrel_PATH
// A source compiled by the real compiler reads back as it was written.
TEST(HelpfileReader, CompiledSourceReadsBack) {
  // The labels 10 and 20 are only names in the source. The compiled file numbers topics from 0 in
  // source order, so the reference to 20 reads back as target 1.
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/guide.txt",
                             "%OUTFILE guide.hlp\r\n"
                             "%DESCRIPTION Guide\r\n"
                             "%10\r\nFirst\r\n\r\nGo to ~the second~:20 now.\r\n"
                             "%20\r\nSecond ~~ page\r\n"
                             "%INDEX\r\nFirst 10\r\nSecond 20\r\n"
                             "%END\r\n");
  testing_support::ProgramResult run =
      testing_support::RunProgram({Movrel_PATH, "guide.txt"}, "", dir);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ParseResult result = ParseHelpFile(testing_support::ReadFile(dir + "/guide.hlp"));
  ASSERT_TRUE(result.file) << helpfile::FormatError(result.error);
  const helpfile::HelpFile& file = *result.file;
  ASSERT_EQ(file.topics.size(), 2u);
  // In the source a single ~ opens or closes a cross reference and becomes 0x02, and its target
  // goes to the keyword list. A doubled ~~ stands for one plain tilde, as topic 1 shows.
  EXPECT_EQ(file.topics[0].text.lines,
            (std::vector<std::string>{"First", "", "Go to \x02the second\x02 now."}));
  EXPECT_EQ(file.topics[0].keywords, (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(file.topics[1].text.lines, (std::vector<std::string>{"Second ~ page"}));
  ASSERT_EQ(file.index.size(), 2u);
  EXPECT_EQ(file.index[1].keyword, "Second");
  EXPECT_EQ(file.index[1].topic, 1);
  EXPECT_EQ(file.description, "Guide");
}
#endif
