/*
 * Covers buffered reading of lines and buffered writing of text. Reading goes from assigning a
 * source, through setting the buffer and opening, to taking lines until EndOfText; the same cases
 * run on a disk file and on bytes in memory. Results must not depend on the buffer size, so very
 * small buffers are used to split lines and line ends at awkward places. Failures are left in the
 * process-wide pending code, which the tests take and compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "common/text_file.h"
#include "line_rules.h"
#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The same bytes read from a file or from memory give the same lines.
enum class From { kFile, kMemory };

// Reads to the end with the given buffer size, keeping at most capacity bytes of each line. It
// also checks that one more read past the end gives empty text and records no error, so each
// caller tests that too.
std::vector<std::string> ReadAllLines(const std::string& bytes, std::size_t buffer, int capacity,
                                      From from = From::kFile) {
  TextFile file;
  if (from == From::kMemory) {
    AssignTextBytes(file, "in memory", bytes);
  } else {
    std::string path = MakeTempDir() + "/in.txt";
    WriteFile(path, bytes);
    AssignText(file, path);
  }
  SetTextBuffer(file, buffer);
  OpenTextRead(file);
  EXPECT_EQ(TakeIoError(), 0);
  std::vector<std::string> lines;
  Text line;
  while (!EndOfText(file)) {
    ReadTextLine(file, line, capacity);
    lines.push_back(line.ToString());
  }
  ReadTextLine(file, line, capacity);
  EXPECT_TRUE(line.Empty()) << "a read at the end must give the empty text";
  EXPECT_EQ(TakeIoError(), 0);
  CloseText(file);
  return lines;
}

// The expected lines come from line_rules and not from TextFile calls, which lets random input be
// checked without a hand-written result.
std::vector<std::string> ReferenceLines(const std::string& bytes, int capacity) {
  return line_rules::SplitLines(bytes, static_cast<std::size_t>(capacity));
}

// CR ends a line and takes one LF after it along; an LF elsewhere is ordinary text. Byte 0x1A ends
// the data wherever it stands. A line end at the very end of the data does not start another,
// empty line.
TEST(TextFileRead, LineEndRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\rcd\r", {"ab", "cd"}},
      {"ab\r\r\ncd", {"ab", "", "cd"}},
      {"ab\ncd\n", {"ab\ncd\n"}},
      {"ab\n\rcd", {"ab\n", "cd"}},
      {"ab\r\n\x1A" "cd\r\n", {"ab"}},
      {"ab\x1A" "cd", {"ab"}},
      {"", {}},
      {std::string("a\tb\0c", 5), {std::string("a\tb\0c", 5)}},
  };
  for (const Case& c : cases) {
    for (std::size_t buffer : {1u, 2u, 3u, 128u, 32768u}) {
      for (From from : {From::kFile, From::kMemory}) {
        EXPECT_EQ(ReadAllLines(c.bytes, buffer, 160, from), c.lines)
            << testing_support::ToHex(c.bytes) << " buffer " << buffer << (from == From::kMemory ? " in memory" : "");
      }
    }
  }
}

TEST(TextFileRead, LongLinesAreCutAndTheRestSkipped) {
  // Only four bytes fit, and the rest, efgh, must be skipped across several loads of three bytes
  // before xy can start a new line.
  EXPECT_EQ(ReadAllLines("abcdefgh\r\nxy", 3, 4), (std::vector<std::string>{"abcd", "xy"}));
  EXPECT_EQ(ReadAllLines(std::string(300, 'q') + "\r\nz", 128, 255),
            (std::vector<std::string>{std::string(255, 'q'), "z"}));
}

TEST(TextFileRead, CrAtTheEndOfOneLoadAndLfAtTheStartOfTheNext) {
  // With a 3-byte buffer the CR is the last byte of the first load.
  EXPECT_EQ(ReadAllLines("ab\r\ncd", 3, 160), (std::vector<std::string>{"ab", "cd"}));
}

TEST(TextFileRead, RandomInputsFollowTheLineRules) {
  // The fixed seed makes each run try the same inputs, so a failing round can be repeated.
  std::mt19937 random(12345);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\x1A', ' ', '\0'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int size = static_cast<int>(random() % 40);
    for (int i = 0; i < size; ++i) {
      // Picks 0 to 6 take a byte from the alphabet, which holds the special ones; 7 to 19 give the
      // letters h to t.
      int pick = static_cast<int>(random() % 20);
      bytes += pick < 7 ? alphabet[pick] : static_cast<char>('a' + pick);
      if (pick == 4 && random() % 2) bytes.pop_back();  // keep end-of-data rare
    }
    int capacity = 1 + static_cast<int>(random() % 6);
    std::size_t buffer = 1 + random() % 7;
    std::vector<std::string> expected = ReferenceLines(bytes, capacity);
    for (From from : {From::kFile, From::kMemory}) {
      ASSERT_EQ(ReadAllLines(bytes, buffer, capacity, from), expected)
          << testing_support::ToHex(bytes) << " capacity " << capacity << " buffer " << buffer
          << (from == From::kMemory ? " in memory" : "");
    }
  }
}

TEST(TextFileRead, ReopeningStartsAgainAtTheFirstByte) {
  std::string path = MakeTempDir() + "/in.txt";
  const std::string bytes = "one\r\ntwo\r\n";
  WriteFile(path, bytes);
  for (From from : {From::kFile, From::kMemory}) {
    TextFile file;
    if (from == From::kMemory) {
      AssignTextBytes(file, "in memory", bytes);
    } else {
      AssignText(file, path);
    }
    SetTextBuffer(file, 4);
    OpenTextRead(file);
    Text line;
    ReadTextLine(file, line, 160);
    ReadTextLine(file, line, 160);
    EXPECT_EQ(line.View(), "two");
    // Opened again without closing. Bytes already loaded and the old position must both be
    // dropped, or the next line would not be the first one.
    OpenTextRead(file);
    ReadTextLine(file, line, 160);
    EXPECT_EQ(line.View(), "one") << (from == From::kMemory ? "in memory" : "file");
    CloseText(file);
  }
}

// A buffer off a page boundary makes the system's copy of file pages into
// it several times slower.
TEST(TextFileRead, BuffersOfAPageOrMoreStartOnAPage) {
  TextFile file;
  // 4097 is one byte over a page, so alignment must not depend on the size being a multiple of it.
  for (std::size_t size : {4096, 4097, 65536, 200000}) {
    SetTextBuffer(file, size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(file.buffer.data()) % kTextBufferAlignment, 0u) << size;
  }
}

TEST(TextFileRead, MissingFileAndDirectoryFailToOpen) {
  TextFile file;
  AssignText(file, MakeTempDir() + "/absent.txt");
  OpenTextRead(file);
  EXPECT_EQ(TakeIoError(), 2);
  AssignText(file, MakeTempDir());
  OpenTextRead(file);
  // A directory can be opened for reading on POSIX systems, so it has to be refused explicitly;
  // its code 5 differs from the 2 of a missing file.
  EXPECT_EQ(TakeIoError(), 5);
  // A file that failed to open counts as being at its end, so a loop over its lines stops at once.
  EXPECT_TRUE(EndOfText(file));
}

TEST(TextFileRead, PendingFailureGivesEmptyLinesAndEnd) {
  std::string path = MakeTempDir() + "/in.txt";
  WriteFile(path, "one\r\n");
  TextFile file;
  AssignText(file, path);
  OpenTextRead(file);
  // While any code is pending, reads give empty text and EndOfText is true, though a line is
  // waiting. The refused read consumes nothing: once 7 is taken, the first line arrives.
  RecordIoError(7);
  Text line;
  ReadTextLine(file, line, 160);
  EXPECT_TRUE(line.Empty());
  EXPECT_TRUE(EndOfText(file));
  EXPECT_EQ(TakeIoError(), 7);
  ReadTextLine(file, line, 160);
  EXPECT_EQ(line.View(), "one");
  CloseText(file);
}

TEST(TextFileWrite, DiskFileKeepsBytesUntilFullOrClosed) {
  std::string path = MakeTempDir() + "/out.txt";
  TextFile file;
  AssignText(file, path);
  SetTextBuffer(file, 8);
  OpenTextWrite(file);
  WriteText(file, "abc");
  EndTextLine(file);
  EXPECT_EQ(ReadFile(path), "") << "not a terminal: nothing passed on yet";
  // The buffer of 8 already holds abc with CR LF, 5 bytes. The digits 456 fill it and it is
  // written out, while 7 waits until the file is closed.
  WriteDecimal(file, 4567);
  EXPECT_EQ(ReadFile(path), "abc\r\n456");
  WriteChar(file, '!');
  CloseText(file);
  EXPECT_EQ(ReadFile(path), "abc\r\n4567!");
  EXPECT_EQ(TakeIoError(), 0);
}

TEST(TextFileWrite, FullDeviceRecordsDiskFull) {
  TextFile file;
  AssignText(file, "/dev/full");
  SetTextBuffer(file, 4);
  OpenTextWrite(file);
  ASSERT_EQ(TakeIoError(), 0);
  // Six bytes overflow the buffer of four, which forces a write to the full device before closing.
  WriteText(file, "abcdef");
  EXPECT_EQ(TakeIoError(), kDiskFull);
  CloseText(file);
}

}  // namespace
