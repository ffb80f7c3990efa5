// Topic text decoding: codes back to lines, and the code rules it enforces.
#include <gtest/gtest.h>

#include "helpfile/decode.h"
#include "helpfile_fixture.h"

namespace {

using helpfile::CompressionTable;
using helpfile::DecodeText;
using helpfile_fixture::Pack;

// Entry 1 is A, entry 2 is the blank.
const CompressionTable kTable = {0, 'A', ' ', 'e', 't', 'a', 'o', 'n', 'i', 's', 'r', 'h', 'l', 'd'};

// The codes are values from 0 to 15, written one by one and joined into bytes by Pack. They
// include the end-of-topic sequence 0 15 1 0 0.
struct Decoded {
  const char* what;
  std::vector<int> codes;
  std::vector<std::string> lines;
};

// A 0 ends a line and 1 to 13 pick a table entry. A literal is 15 with the low half first, so 15 1
// 4 is 0x41, A. A run is 14, a count and a character, repeated count + 2 times: 14 15 1 gives 17,
// so 35 needs two runs and a single A.
TEST(HelpfileDecode, CodesBecomeLines) {
  const std::vector<Decoded> cases = {
      {"one line", {1, 0, 0, 15, 1, 0, 0}, {"A"}},
      {"no lines", {0, 15, 1, 0, 0}, {}},
      {"one empty line", {0, 0, 15, 1, 0, 0}, {""}},
      {"even code count, no pad", {1, 1, 0, 0, 15, 1, 0, 0}, {"AA"}},
      {"table codes", {1, 2, 13, 0, 0, 15, 1, 0, 0}, {"A d"}},
      {"literal", {15, 1, 4, 15, 14, 7, 15, 0, 0, 0, 0, 15, 1, 0, 0}, {std::string("A~\0", 3)}},
      {"run of 2", {14, 0, 1, 0, 0, 15, 1, 0, 0}, {"AA"}},
      {"run of 17", {14, 15, 1, 0, 0, 15, 1, 0, 0}, {std::string(17, 'A')}},
      {"run of 18", {14, 15, 1, 1, 0, 0, 15, 1, 0, 0}, {std::string(18, 'A')}},
      {"run of 35", {14, 15, 1, 14, 15, 1, 1, 0, 0, 15, 1, 0, 0}, {std::string(35, 'A')}},
      {"run of a literal", {14, 0, 15, 5, 1, 15, 5, 0, 0, 0, 15, 1, 0, 0}, {"\x15\x15\x05"}},
      {"delimiters kept", {15, 2, 0, 1, 15, 2, 0, 0, 0, 15, 1, 0, 0}, {"\x02" "A\x02"}},
      // A line holding 0x01 and an empty line look like the end sequence
      // in the middle; only the end of the stream ends the topic.
      {"end sequence inside", {15, 1, 0, 0, 0, 1, 0, 0, 15, 1, 0, 0}, {"\x01", "", "A"}},
      {"several lines", {1, 0, 0, 2, 0, 0, 15, 1, 0, 0}, {"A", "", " "}},
  };
  for (const Decoded& c : cases) {
    helpfile::DecodeResult result = DecodeText(Pack(c.codes), kTable);
    ASSERT_FALSE(result.error) << c.what << ": " << result.error->message;
    EXPECT_EQ(result.text.lines, c.lines) << c.what;
    // The decoder must return the codes without the pad that an odd count needs, yet with the end
    // sequence.
    std::vector<unsigned char> codes(c.codes.begin(), c.codes.end());
    EXPECT_EQ(result.text.codes, codes) << c.what;
  }
}

// The body holds packed bytes, low half first: \x01\xF0 is 1 0 0 15. One case spells them out to
// get a pad of 3.
struct Broken {
  const char* what;
  std::string body;
  // Position of the offending code, counted in codes and not bytes. For a run that repeats a
  // forbidden code it is the repeated code, 2, and not the run's start at 0.
  std::size_t code_index;
  const char* message;
};

// An item may not reach into the end sequence. In 1 14 0 0 15 1 0 0 that sequence starts at code
// 3, so the run at code 1 has its count but no character.
TEST(HelpfileDecode, BrokenStreamsNameTheCode) {
  const std::vector<Broken> cases = {
      {"empty", "", 0, "does not end with the end-of-topic sequence"},
      {"no end sequence", Pack({1, 0, 0, 0}), 0, "its last codes are 1 0 0 0"},
      {"pad not zero", "\x01\xF0\x01\x30", 2, "its last codes are 0 15 1 0 0 3"},
      {"run of end of line", Pack({14, 0, 0, 0, 0, 15, 1, 0, 0}), 2,
       "the run at code 0 repeats code 0, but a run repeats a table code (1 to 13) or a literal"},
      {"run of a run", Pack({14, 0, 14, 0, 1, 0, 0, 15, 1, 0, 0}), 2, "repeats code 14"},
      {"run cut short", Pack({1, 14, 0, 0, 15, 1, 0, 0}), 1,
       "the run (code 14, a count and a character) is cut off by the end-of-topic sequence "
       "at code 3"},
      {"literal cut short", Pack({1, 0, 15, 0, 15, 1, 0, 0}), 2,
       "the literal (code 15 and two data codes) is cut off"},
      {"literal in a run cut short", Pack({14, 0, 15, 5, 0, 15, 1, 0, 0}), 2, "the literal"},
      {"last line not ended", Pack({1, 0, 15, 1, 0, 0}), 1,
       "the last line is not ended (code 0) before the end-of-topic sequence"},
  };
  for (const Broken& c : cases) {
    helpfile::DecodeResult result = DecodeText(c.body, kTable);
    ASSERT_TRUE(result.error) << c.what;
    EXPECT_EQ(result.error->code_index, c.code_index) << c.what << ": " << result.error->message;
    // The expected text may be just a fragment of the message.
    EXPECT_NE(result.error->message.find(c.message), std::string::npos)
        << c.what << ": " << result.error->message;
  }
}

}  // namespace
