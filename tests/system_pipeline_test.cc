// The pipeline that the IDE runs: the compiler's report lines piped into the
// message filter, and the stream read back as the IDE reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

#if defined(Movrel_PATH) && defined(Pellix_PATH)

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::ToHex;
using testing_support::WriteFile;

// One decoded report. `line` comes from a 16-bit field, so it lies between 0 and 65535. The
// defaulted equality lets whole vectors be compared in one EXPECT_EQ.
struct Message {
  std::string file;
  int line;
  std::string text;
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this operator by argument lookup and uses it to print messages when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << "(" << m.file << ", " << m.line << ", " << m.text << ")";
}

// Reads the message-pipe stream back into messages, each tied to the file of
// the last new-file record. Sets `fault` when the stream breaks its form.
std::vector<Message> DecodeStream(const std::string& stream, std::string& fault) {
  std::vector<Message> messages;
  // The explicit length keeps the closing NUL, which is part of the handshake: 9 characters and
  // the NUL make 10 bytes.
  const std::string handshake("BI#PIP#OK\0", 10);
  if (stream.compare(0, handshake.size(), handshake) != 0) {
    fault = "no handshake";
    return messages;
  }
  std::size_t at = handshake.size();
  std::string file;
  // Moves `at` past the NUL only on success. Without a NUL it stays at the start of the text,
  // where the fault then points.
  auto text_until_nul = [&](std::string& text) {
    std::size_t nul = stream.find('\0', at);
    if (nul == std::string::npos) return false;
    text = stream.substr(at, nul - at);
    at = nul + 1;
    return true;
  };
  while (at < stream.size()) {
    unsigned char kind = static_cast<unsigned char>(stream[at++]);
    // The one way to finish without a fault. A stream that stops before this record leaves the
    // loop and is reported as broken below.
    if (kind == 0x7F) {
      if (at != stream.size()) fault = "bytes after the end record";
      return messages;
    }
    if (kind == 0x00) {
      if (!text_until_nul(file)) break;
      continue;
    }
    // Both words must be present before `word` indexes into the stream, as it makes no range check
    // itself.
    if (kind != 0x01 || at + 4 > stream.size()) break;
    // Low byte first: 2C 01 reads as 44 + 1 * 256 = 300.
    auto word = [&](std::size_t pos) {
      return static_cast<unsigned char>(stream[pos]) | static_cast<unsigned char>(stream[pos + 1]) << 8;
    };
    Message message{file, word(at), ""};
    int column = word(at + 2);
    at += 4;
    if (column != 1 || !text_until_nul(message.text)) break;
    messages.push_back(message);
  }
  fault = "broken record near byte " + std::to_string(at);
  return messages;
}

// `fault` must come in empty, since decoding sets it but never clears it.
std::vector<Message> CompileThroughTheFilter(const std::string& source, std::string& fault) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/help.txt", source);
  // The single quotes let the program paths hold blanks. The source name is relative to `dir`, so
  // the reports can name it plainly as help.txt.
  std::string command = std::string("'") + Movrel_PATH + "' help.txt | '" + Pellix_PATH + "'";
  testing_support::ProgramResult result = RunProgram({"/bin/sh", "-c", command}, "", dir);
  // A shell pipeline gives the status of its last command, so this checks the filter's exit code
  // and not the compiler's.
  EXPECT_EQ(result.exit_code, 0);
  std::vector<Message> messages = DecodeStream(result.output, fault);
  if (!fault.empty()) fault += ": " + ToHex(result.output);
  return messages;
}

TEST(Pipeline, MistakesInASourceReachTheIdeWithTheirLines) {
  std::string long_keyword(150, 'K');
  std::string source =
      "%OUTFILE out.hlp\r\n"              // 1
      "%1\r\n"                            // 2
      "First topic\r\n"                   // 3
      "See ~Nowhere~:99 here.\r\n"        // 4
      "%1\r\n"                            // 5
      "Second topic\r\n"                  // 6
      "%BOGUS\r\n"                        // 7
      "%INDEX\r\n"                        // 8
      "First   1\r\n"                     // 9
      "Missing   7\r\n"                   // 10
      "Bad   x\r\n"                       // 11
      + long_keyword + "   99\r\n"        // 12
      "%END\r\n";                         // 13
  // The whole report has 38 + 150 + 7 = 195 characters. The 131 expected below are the 38 before
  // the keyword and 93 of its K's.
  std::string long_report = "Context label in index doesn't exist \"" + long_keyword + "   99\".";
  std::vector<Message> expected = {
      {"help.txt", 1, "Successfully opened output file \"out.hlp\"."},
      {"help.txt", 5, "Duplicate Context label found \"%1\"."},
      {"help.txt", 7, "Invalid Context label or Command \"%BOGUS\"."},
      {"help.txt", 10, "Context label in index doesn't exist \"Missing   7\"."},
      {"help.txt", 11, "Invalid Context label in Index list \"Bad   x\"."},
      {"help.txt", 11, "Context label in index doesn't exist \"Bad   x\"."},
      // The report line runs past column 140; the IDE gets its first 131
      // characters from column 10 on.
      {"help.txt", 12, long_report.substr(0, 131)},
      {"help.txt", 4, "Context for Keyword not found \"See ~Nowhere~:99 here.\"."},
  };
  std::string fault;
  std::vector<Message> messages = CompileThroughTheFilter(source, fault);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(messages, expected);
}

TEST(Pipeline, FatalErrorsShowLineZeroOrOne) {
  struct Case {
    std::string source;
    std::vector<Message> expected;
  } cases[] = {
      {"%OUTFILE out.hlp\r\n%1\r\nTopic\r\n%END\r\n",
       {{"help.txt", 1, "Successfully opened output file \"out.hlp\"."},
        {"help.txt", 0, "Fatal Error: Index Table was not found \"\"."}}},
      {"no outfile line\r\n", {{"help.txt", 1, "Fatal Error: Cannot find output file name \"no outfile line\"."}}},
  };
  for (const Case& c : cases) {
    std::string fault;
    // This has to run before the check of `fault`, which the call fills in.
    EXPECT_EQ(CompileThroughTheFilter(c.source, fault), c.expected) << c.source;
    EXPECT_EQ(fault, "");
  }
}

}  // namespace

#endif
