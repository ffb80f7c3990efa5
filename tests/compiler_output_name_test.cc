// An output name with a control byte is refused like an empty one: a source
// saved with lone LFs as line ends reads as one line, and its whole text
// would otherwise become the name of the file created.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef Movrel_PATH

namespace {

using testing_support::ReportLine;

std::size_t FilesIn(const std::string& dir) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file();
  return count;
}

TEST(CompilerOutputName, ControlBytesInTheNameCreateNoFile) {
  const std::vector<std::string> first_lines = {
      "%OUTFILE x.hlp\n%1\nabc\n%INDEX\n%END\n",  // a source with Unix line ends
      "%OUTFILE a\tb.hlp",
      "%OUTFILE a\x1b.hlp",
      std::string("%OUTFILE a\x01", 11),
  };
  for (const std::string& first : first_lines) {
    std::string dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + "/s.txt", first + "\r\n%1\r\n%INDEX\r\n%END\r\n");
    testing_support::RunOptions options;
    options.directory = dir;
    testing_support::ProgramResult run = testing_support::RunProgramWith({Movrel_PATH, "s.txt"}, options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.output.find("1        Fatal Error: Cannot open output file \""), std::string::npos) << run.output;
    EXPECT_EQ(FilesIn(dir), 1u) << "only the source: " << testing_support::ToHex(first);
    std::filesystem::remove_all(dir);
  }
}

TEST(CompilerOutputName, PrintableNameIsCreated) {
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/s.txt", "%OUTFILE a b.hlp\r\n%1\r\n%INDEX\r\n%END\r\n");
  testing_support::RunOptions options;
  options.directory = dir;
  testing_support::ProgramResult run = testing_support::RunProgramWith({Movrel_PATH, "s.txt"}, options);
  EXPECT_NE(run.output.find(ReportLine(1, "Successfully opened output file", "a b.hlp")), std::string::npos);
  EXPECT_TRUE(testing_support::FileExists(dir + "/a b.hlp"));
  std::filesystem::remove_all(dir);
}

}  // namespace

#endif
