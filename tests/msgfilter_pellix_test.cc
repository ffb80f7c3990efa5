/*
 * Starts the program at Pellix_PATH as a child process, feeds it text lines and compares the bytes
 * it writes. The expected stream is put together from a ten-byte handshake, the message and
 * new-file records that the helpers build, and a one-byte end record. A table covers small inputs;
 * the other tests cover data larger than the filter's buffers, a file against a pipe, failing
 * reads and writes, and arguments. Short streams are compared as hex, because the records hold
 * zero bytes and other bytes that print badly.
 */
#include <gtest/gtest.h>

#include <string>

#include "msgfilter/message_filter.h"
#include "test_support.h"

namespace {

using testing_support::FromHex;
using testing_support::RunProgram;
using testing_support::ToHex;

const std::string kHandshake = FromHex("42 49 23 50 49 50 23 4F 4B 00");
const std::string kEnd = FromHex("7F");

std::string Message(const std::string& line_bytes, const std::string& text) {
  return "\x01" + FromHex(line_bytes) + FromHex("01 00") + text + std::string(1, '\0');
}

// The zero bytes are built with an explicit length, since a string made from the literal "\0"
// would be empty.
std::string NewFile(const std::string& name) {
  return std::string(1, '\0') + name + std::string(1, '\0');
}

TEST(Pellix, InputLinesAndTheirRecords) {
  // 152 characters, so the cut at column 140 falls inside the text: 131 characters stay when it
  // starts in column 10, and 132 when it starts in column 9.
  std::string long_message = "Message " + std::string(140, 'm') + "TAIL";
  // A quoted source line whose 0x00 bytes would end the message record and
  // let the rest pass as a new-file record and a message of its own.
  const std::string nul(1, '\0');
  const std::string injected = "Invalid \"a" + nul + nul + "/etc/passwd" + nul + "\x01\x05" + nul +
                               "\x01" + nul + "fake\".";
  // As long as injected, with a blank for each of its five zero bytes, so the zero byte that
  // Message appends is the first one after the header and ends the record.
  const std::string blanked = "Invalid \"a  /etc/passwd \x01\x05 \x01 fake\".";
  // The zero byte lies before the cut, which leaves 60 + 1 + 70 = 131 characters.
  const std::string long_nul = std::string(60, 'm') + nul + std::string(100, 'm');
  // A report line has its number in column 1, a blank after it, and its message from column 9 on,
  // without leading blanks. In "123456789 msg" the number is 0x75BCD15, sent as 15 CD, and column
  // 9 still holds the last digit, so the text is "9 msg". A line that starts with neither a number
  // nor the exact word File gives no record.
  struct Case {
    const char* what;
    std::string input;
    std::string records;  // between the handshake and the end record
  } cases[] = {
      {"empty input", "", ""},
      {"banner and empty line", "Movrel help compiler\r\n\r\n", ""},
      {"file line", "File help.txt\r\n", NewFile("help.txt")},
      {"file line without a name", "File \r\n", NewFile("")},
      {"file line keeps its blanks", "File  a b \r\n", NewFile(" a b ")},
      {"not file lines", "file x.txt\r\nFiles x.txt\r\nFile\r\n", ""},
      {"report line", "12       Successfully opened output file \"a.hlp\".\r\n",
       Message("0C 00", "Successfully opened output file \"a.hlp\".")},
      {"one letter after the number", "12 a\r\n", Message("0C 00", "")},
      {"negative", "-3       neg\r\n", Message("FD FF", "neg")},
      {"low 16 bits", "70000    big\r\n", Message("70 11", "big")},
      {"hexadecimal", "$1F      hex\r\n", Message("1F 00", "hex")},
      {"line 0", "0        Fatal Error: Index Table was not found \"\".\r\n",
       Message("00 00", "Fatal Error: Index Table was not found \"\".")},
      {"five digits keep column 10", "65535    last\r\n", Message("FF FF", "last")},
      {"eight digits", "99999999 msg\r\n", Message("FF E0", "msg")},
      {"nine digits reach column 9", "123456789 msg\r\n", Message("15 CD", "9 msg")},
      {"leading zeros", "007      x\r\n", Message("07 00", "x")},
      {"a byte above 127 after the digits", "1\xFA" "      x\r\n", ""},
      {"dropped first words", "12a      x\r\n 12      x\r\n12\r\n1.5      x\r\n\tx y\r\n", ""},
      {"cut at column 140", "7        " + long_message + "\r\n", Message("07 00", long_message.substr(0, 131))},
      {"cut counts from column 9", "7       " + long_message + "\r\n", Message("07 00", long_message.substr(0, 132))},
      {"only blanks from column 9", "5" + std::string(20, ' ') + "\r\n", Message("05 00", "")},
      {"a tab is no blank", "5       \t tab\r\n", Message("05 00", "\t tab")},
      {"no final line end", "File a\r\n3        last", NewFile("a") + Message("03 00", "last")},
      {"file name cut to the line's 255", "File " + std::string(300, 'n') + "\r\n", NewFile(std::string(250, 'n'))},
      {"end-of-data byte", "1        one\r\n\x1A" "2        two\r\n", Message("01 00", "one")},
      {"0x00 in a message is a blank", "9        " + injected + "\r\n", Message("09 00", blanked)},
      {"0x00 in a long message is a blank", "7        " + long_nul + "\r\n",
       Message("07 00", std::string(60, 'm') + " " + std::string(70, 'm'))},
      {"0x00 in a file name is a blank", "File a" + nul + "b" + nul + "\r\n", NewFile("a b ")},
      {"lone CR ends a line", "1        one\r2        two\r", Message("01 00", "one") + Message("02 00", "two")},
  };
  for (const Case& c : cases) {
    // Each row gets a process of its own, so nothing carries over from one row to the next.
    testing_support::ProgramResult result = RunProgram({Pellix_PATH}, c.input);
    EXPECT_EQ(result.exit_code, 0) << c.what;
    EXPECT_EQ(ToHex(result.output), ToHex(kHandshake + c.records + kEnd)) << c.what;
  }
}

TEST(Pellix, StreamLongerThanBothBuffers) {
  std::string input = "Movrel help compiler\r\n\r\nFile big.txt\r\n";
  std::string stream = kHandshake + NewFile("big.txt");
  for (int line = 1; line <= 6000; ++line) {
    std::string number = std::to_string(line);
    std::string message = "Message number " + number;
    // Padding the number to nine characters puts the message in column 10 whatever the count of
    // digits.
    input += number + std::string(9 - number.size(), ' ') + message + " \"source line " + number + "\".\r\n";
    std::string bytes{static_cast<char>(line & 0xFF), static_cast<char>(line >> 8)};
    stream += "\x01" + bytes + FromHex("01 00") + message + " \"source line " + number + "\"." + std::string(1, '\0');
  }
  // Without these two checks a larger kFilterBuffer would let the test pass without a single
  // refill or flush in mid-stream.
  ASSERT_GT(input.size(), 2 * kFilterBuffer);
  ASSERT_GT(stream.size(), 2 * kFilterBuffer);
  testing_support::ProgramResult result = RunProgram({Pellix_PATH}, input);
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.output.size(), stream.size() + 1);
  EXPECT_EQ(result.output, stream + kEnd);
}

// A file fills every load, a pipe hands over what it holds, so lines and
// line ends fall across loads at other places: the stream is the same,
// byte 26 ending it mid-file.
TEST(Pellix, FileGivesWhatAPipeGives) {
  std::string input = "Movrel help compiler\r\n\r\nFile big.txt\r\n";
  // Lines reach 216 characters before their end, so some run past the cut at column 140, and every
  // seventh ends in a lone CR.
  for (int line = 1; input.size() < 4 * 1024 * 1024; ++line) {
    std::string number = std::to_string(line % 70000);
    // The limit of 8 keeps the unsigned subtraction from wrapping and leaves at least one blank
    // after the number.
    input += number + std::string(9 - std::min<std::size_t>(number.size(), 8), ' ') + "Message " +
             std::string(static_cast<std::size_t>(line % 200), 'm') + (line % 7 ? "\r\n" : "\r");
    if (line % 5000 == 0) input += "File part" + std::to_string(line) + ".txt\r\n";
  }
  std::string directory = testing_support::MakeTempDir();
  for (const std::string& tail : {std::string(), std::string("\x1a") + std::string(50000, 'x')}) {
    testing_support::WriteFile(directory + "/reports", input + tail);
    testing_support::ProgramResult from_file = RunProgram({Pellix_PATH}, input + tail);
    testing_support::ProgramResult from_pipe =
        RunProgram({"/bin/sh", "-c", "cat '" + directory + "/reports' | '" + Pellix_PATH + "'"});
    EXPECT_EQ(from_file.exit_code, 0);
    // Two empty or very short streams would also be equal, so a minimum size comes first.
    ASSERT_GT(from_pipe.output.size(), 1024u * 1024u);
    // Compared as a plain condition, so a failure prints the tail's size and not megabytes of both
    // streams.
    EXPECT_TRUE(from_file.output == from_pipe.output) << "with tail of " << tail.size() << " bytes";
  }
}

// Failures are never tested: the run still ends with 0, and after a failed
// read no end record follows.
TEST(Pellix, FailuresStillEndWithZero) {
  // Writes to /dev/full fail for lack of space. The shell returns the status of the last command
  // in the pipe, which is the program under test.
  testing_support::ProgramResult full =
      RunProgram({"/bin/sh", "-c", std::string("echo '1 x' | '") + Pellix_PATH + "' > /dev/full"});
  EXPECT_EQ(full.exit_code, 0);
  std::string directory = testing_support::MakeTempDir();
  // The shell can open a directory for reading, but reading from it fails. With exec the program
  // replaces the shell, so the exit code is its own.
  testing_support::ProgramResult unreadable =
      RunProgram({"/bin/sh", "-c", std::string("exec '") + Pellix_PATH + "' < '" + directory + "'"});
  EXPECT_EQ(unreadable.exit_code, 0);
  EXPECT_EQ(ToHex(unreadable.output), ToHex(kHandshake));
}

// The arguments resemble a file line; a new-file record in the output would show that they had
// been read as input.
TEST(Pellix, ArgumentsAreIgnored) {
  testing_support::ProgramResult result = RunProgram({Pellix_PATH, "File", "x"}, "4        m\r\n");
  EXPECT_EQ(result.output, kHandshake + Message("04 00", "m") + kEnd);
}

}  // namespace
