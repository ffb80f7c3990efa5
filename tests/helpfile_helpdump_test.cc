// Helpdump as an author runs it: the dump, the verdict on a broken file and
// the exit codes.
#include <gtest/gtest.h>

#include "helpfile_fixture.h"
#include "test_support.h"

#ifdef Helpdump_PATH

namespace {

using testing_support::RunProgram;

TEST(HelpfileHelpdump, ValidFileIsDumped) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/good.hlp";
  testing_support::WriteFile(path, helpfile_fixture::ValidFile());
  testing_support::ProgramResult run = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.rfind(path + "\nHelp file of 174 bytes: 3 topics", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("  Assignment  -> no topic (-1)\n"), std::string::npos);
  EXPECT_NE(run.output.find("    1 | [AA]->0\n"), std::string::npos);
}

TEST(HelpfileHelpdump, BrokenFileNamesTheOffset) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/cut.hlp";
  testing_support::WriteFile(path, helpfile_fixture::ValidFile().substr(0, 151));
  testing_support::ProgramResult run = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, path +
                            ": broken at offset 149 (0x95): the length word of the keyword "
                            "record of topic 1 gives 8 bytes, but the file has only 0 bytes after "
                            "its head\n");
}

TEST(HelpfileHelpdump, UsageAndUnreadableFilesGiveTwo) {
  std::string dir = testing_support::MakeTempDir();
  EXPECT_EQ(RunProgram({Helpdump_PATH}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, "a", "b"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, dir + "/missing.hlp"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, dir}).exit_code, 2);
}

}  // namespace

#endif
