// The strict check: codes that the compiler would write for the same text
// pass, every other encoding of it is named at its first code.
#include <gtest/gtest.h>

#include "helpfile/encoding_check.h"
#include "helpfile_fixture.h"
#include "test_support.h"

namespace {

using helpfile::CompressionTable;

// Entry 1 is A, entry 2 the blank; the last three repeat 'd', as when only
// eleven characters were counted.
const CompressionTable kTable = {0, 'A', ' ', 'e', 't', 'a', 'o', 'n', 'i', 's', 'r', 'd', 'd', 'd'};
// Every entry is 0x00, so code 1 stands for the byte 0x00 and a literal 15 0 0 for it counts as a
// finding.
const CompressionTable kNothingCounted = {};

// The last two fields have defaults, so a passing case can stop after the empty finding. A case
// that needs another table must still give a message, if only "", because the fields are filled in
// order.
struct Encoding {
  const char* what;
  // Each element is one 4-bit code. 0 ends a line, 1 to 13 pick a table entry, 15 starts a literal
  // with its low half first (15 2 4 is 0x42), and 14 n starts a run of n + 2 of the character that
  // follows, so 14 15 1 is 17 times A.
  std::vector<unsigned char> codes;  // without the end-of-topic sequence
  std::optional<std::size_t> finding;  // code index, none when the compiler writes these codes
  const char* message = "";
  const CompressionTable* table = &kTable;
};

TEST(HelpfileEncodingCheck, OnlyTheCompilersOwnCodesPass) {
  // Runs stop at 17, so 18 equal characters are a full run and a single, and 19 a full run and a
  // run of 2. Counting starts again after a full run: in 14 15 1 1 1 the second single, at index
  // 4, is the finding. 0x02 and 0x05 may stand singly beside a run of themselves, as a delimiter
  // or a replaced 0x15.
  const std::vector<Encoding> cases = {
      {"table code", {1, 2, 0}, {}},
      {"literal of an untabled character", {15, 2, 4, 0}, {}},
      {"run of 2", {14, 0, 1, 0}, {}},
      {"run of 17 and one more", {14, 15, 1, 1, 0}, {}},
      {"run of 17 and a run of 2", {14, 15, 1, 14, 0, 1, 0}, {}},
      {"equal characters on two lines", {1, 0, 1, 0}, {}},
      {"tildes one by one", {15, 14, 7, 15, 14, 7, 0}, {}},
      {"delimiter beside a run of 0x02", {15, 2, 0, 14, 0, 15, 2, 0, 15, 2, 0, 0}, {}},
      {"0x05 beside a replaced 0x15", {15, 5, 0, 15, 5, 0, 14, 0, 15, 5, 0, 0}, {}},
      {"run of 0x15", {14, 0, 15, 5, 1, 0}, {}},
      {"0x15 after a run of 17 of it", {14, 15, 15, 5, 1, 15, 5, 1, 0}, {}},
      {"0x00 with entry 1 when nothing was counted", {1, 0}, {}, "", &kNothingCounted},

      {"literal of a tabled character", {2, 15, 1, 4, 0}, 1,
       "character 0x41 is written as a literal, though table entry 1 holds it"},
      {"literal 0x00 when entry 1 holds it", {15, 0, 0, 0}, 0, "table entry 1 holds it",
       &kNothingCounted},
      {"literal inside a run", {14, 0, 15, 1, 4, 0}, 2, "written as a literal"},
      {"a repeated entry's code", {12, 0}, 0,
       "character 0x64 is written with table code 12, though entry 11 holds it first"},
      {"two singles", {1, 1, 0}, 1, "character 0x41 follows 1 equal ones"},
      {"run of 2 and a single", {14, 0, 1, 1, 0}, 3, "follows 2 equal ones"},
      {"run of 5 and a run of 2", {14, 3, 1, 14, 0, 1, 0}, 3, "follows 5 equal ones"},
      {"run of 17 and two singles", {14, 15, 1, 1, 1, 0}, 4, "follows 1 equal ones"},
      {"run of tildes", {14, 0, 15, 14, 7, 0}, 0, "a run of tildes"},
      {"lone 0x15", {1, 15, 5, 1, 0}, 1, "a lone 0x15, which the compiler writes as 0x05"},
      {"lone 0x15 at the end of a line", {1, 0, 15, 5, 1, 0}, 2, "a lone 0x15"},
      {"two short runs of 0x02", {14, 0, 15, 2, 0, 14, 0, 15, 2, 0, 0}, 5,
       "a run of 2 0x02 goes on in another run"},
  };
  for (const Encoding& c : cases) {
    helpfile::DecodedText text;
    text.codes = c.codes;
    // Appended behind the case's codes, the end-of-topic sequence leaves the expected indexes
    // unchanged.
    text.codes.insert(text.codes.end(), {0, 15, 1, 0, 0});
    std::optional<helpfile::DecodeError> finding = helpfile::CheckCompilerEncoding(text, *c.table);
    if (!c.finding) {
      EXPECT_FALSE(finding) << c.what << ": " << finding->message;
      continue;
    }
    // Stops the test here when nothing was found, since the checks below dereference the finding.
    ASSERT_TRUE(finding) << c.what;
    EXPECT_EQ(finding->code_index, *c.finding) << c.what << ": " << finding->message;
    EXPECT_NE(finding->message.find(c.message), std::string::npos) << c.what << ": " << finding->message;
  }
}

// Index entries share with the previous keyword what they have in common,
// up to 7 characters, byte for byte.
TEST(HelpfileEncodingCheck, IndexSharesWhatTheCompilerShares) {
  using helpfile_fixture::Word;
  const std::string none = Word(0xFFFF);
  struct Index {
    const char* what;
    unsigned count;
    // An entry's first byte holds the shared length in its high three bits and the number of new
    // characters in its low five: 0xE3 is 7 shared and 3 new. The length byte is a separate
    // literal because a hex escape would also take in following hex digits, such as the E of Exit.
    std::string entries;
    // The entries start at offset 80: 70 bytes of head, 5 of empty context record, 3 of index
    // record head and 2 of count. A first entry "Exit" takes 1 + 4 + 2 bytes, which puts the
    // second at 87.
    std::optional<std::size_t> finding;  // offset of the entry
  } cases[] = {
      {"shared in full", 2, "\x04" "Exit" + none + "\x80" + none, {}},
      {"case differs", 2, "\x03" "ABC" + none + "\x03" "abc" + none, {}},
      {"seven at most", 2, "\x0A" "Assignable" + none + "\xE3" "ing" + none, {}},
      {"nothing shared though all could be", 2, "\x04" "Exit" + none + "\x04" "Exit" + none, 87},
      {"two of six", 2, "\x06" "Assign" + none + "\x46" "signed" + none, 89},
      {"six where seven are shared", 2, "\x0A" "Assignable" + none + "\xC5" "able2" + none, 93},
  };
  for (const Index& c : cases) {
    helpfile::ParseResult parsed = helpfile::ParseHelpFile(helpfile_fixture::BuildFile(c.count, c.entries, "", {}));
    // Sharing too little must still parse; only CheckIndexEncoding objects to it.
    ASSERT_TRUE(parsed.file) << c.what << ": " << helpfile::FormatError(parsed.error);
    std::optional<helpfile::ParseError> finding = helpfile::CheckIndexEncoding(*parsed.file);
    if (!c.finding) {
      EXPECT_FALSE(finding) << c.what << ": " << finding->message;
      continue;
    }
    ASSERT_TRUE(finding) << c.what;
    EXPECT_EQ(finding->offset, *c.finding) << c.what << ": " << finding->message;
    EXPECT_NE(finding->message.find("where the compiler shares"), std::string::npos) << finding->message;
  }
}

}  // namespace

#ifdef Helpdump_PATH
// A file another writer made with a literal where the table has a code:
// valid, and broken only under --strict.
TEST(HelpfileEncodingCheck, HelpdumpStrictRefusesWhatTheCompilerWouldNotWrite) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/other.hlp";
  // 15 1 4 spells A as a literal although table entry 1 holds it. The topic's codes begin at
  // offset 93, after 70 bytes of head, 8 of context, 5 of index, 7 of description and the 3-byte
  // record head.
  testing_support::WriteFile(path, helpfile_fixture::BuildFile(0, "", "", {{{15, 1, 4, 0, 0, 15, 1, 0, 0}, {}}}));
  testing_support::ProgramResult plain = testing_support::RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(plain.exit_code, 0) << plain.output;
  testing_support::ProgramResult strict = testing_support::RunProgram({Helpdump_PATH, "--strict", path});
  EXPECT_EQ(strict.exit_code, 1);
  EXPECT_EQ(strict.output, path + ": broken at offset 93 (0x5D): topic 0's text, code 0: character 0x41 is "
                                  "written as a literal, though table entry 1 holds it\n");
  // A missing file name and an unknown option are usage errors and give 2, apart from the 1 of a
  // refused file.
  EXPECT_EQ(testing_support::RunProgram({Helpdump_PATH, "--strict"}).exit_code, 2);
  EXPECT_EQ(testing_support::RunProgram({Helpdump_PATH, "--lax", path}).exit_code, 2);
}
#endif
