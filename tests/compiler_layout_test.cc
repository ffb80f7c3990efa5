/*
 * Checks two limits in how the compiler lays out its output: how many characters a front-coded
 * keyword may share and own, and how far into the file a topic may begin. The first test passes
 * pairs of strings to FrontCodeKeyword. The second sets up a CompilerRun by hand, places the
 * output just below the limit, writes two topics, then looks at the report and at the file left on
 * disk.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "common/runtime.h"
#include "common/text_file.h"
#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "compiler/layout.h"
#include "test_support.h"

namespace {

using testing_support::CaptureStandardOutput;
using testing_support::MakeTempDir;
using testing_support::ReadFile;

// Shared stops at 7 and own at 31. From forty_a to forty_b 10 characters agree but 7 count as
// shared, and of the 33 left 31 are own.
TEST(FrontCode, SharedPrefixAndOwnCharacters) {
  const std::string forty_a = "ABCDEFGHIJ" + std::string(30, 'K');
  const std::string forty_b = "ABCDEFGHIJ" + std::string(30, 'L');
  struct Case {
    std::string previous, keyword;
    unsigned shared, own;
  } cases[] = {
      {"", "Assign", 0, 6},
      {"Assign", "Assigned", 6, 2},
      {"Assigned", "Assignment", 6, 4},
      {"Exit", "Exit", 4, 0},
      {"ABC", "abc", 0, 3},
      {"", forty_a, 0, 31},
      {forty_a, forty_b, 7, 31},
      {"Assignment", "Ass", 3, 0},
      {"Ass", "Assignment", 3, 7},
      {"", "", 0, 0},
      {"abcdefgh", "abcdefgz", 7, 1},
  };
  for (const Case& c : cases) {
    FrontCode code = FrontCodeKeyword(c.previous, c.keyword);
    EXPECT_EQ(code.shared, c.shared) << c.previous << " / " << c.keyword;
    EXPECT_EQ(code.own, c.own) << c.previous << " / " << c.keyword;
  }
}

// Failure gives -1, so a missing file cannot pass for an empty one.
off_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// A topic of nothing but its end takes 15 bytes: 02 03 00, three code
// bytes, and the keyword record's 9.
TEST(WriteTopic, LastTextRecordBeginsBelowTheTwentyFourBitLimit) {
  std::string path = MakeTempDir() + "/big.hlp";
  auto run = std::make_unique<CompilerRun>();
  AssignBinary(run->output, path);
  CreateBinaryFile(run->output);
  ASSERT_EQ(TakeIoError(), 0);
  run->positions.assign(3, 0);
  // The fatal report quotes this line and the counter set below it.
  SetCurrentLine(*run, "%3");
  run->line_counter = 9;

  // The first topic fills bytes 16,777,201 to 16,777,215, so the second would begin exactly at 1
  // << 24.
  SeekFile(run->output, (1 << 24) - 15);  // the file grows sparse
  bool first_written = false, second_written = true;
  std::string reports = CaptureStandardOutput([&] {
    EndTopicCodes(*run);
    first_written = WriteTopic(*run);
    second_written = WriteTopic(*run);
  });
  EXPECT_TRUE(first_written);
  EXPECT_EQ(run->positions[0], (1u << 24) - 15);
  EXPECT_FALSE(second_written) << "a record at 16,777,216 cannot be named in the context table";
  EXPECT_EQ(reports, "9        Fatal Error: Help file too large \"%3\".\r\n");
  CloseBinaryFile(run->output);
  ASSERT_EQ(TakeIoError(), 0);
  EXPECT_EQ(FileSize(path), 0) << "nothing half-written is left to be misread";
}

}  // namespace
