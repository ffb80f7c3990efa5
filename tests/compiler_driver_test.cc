/*
 * Runs the built Movrel program and compares its whole output, and often its exit code and the
 * files it leaves, with expected text. Apart from the call without arguments, a test makes its own
 * temporary directory, writes a source there and starts the program in it, so that relative names
 * resolve there. The expected output is put together in printing order: kHead, the file line, then
 * one ReportLine for each report. Fatal errors too are expected to end with exit code 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

using testing_support::ReportLine;
using testing_support::FileExists;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

const std::string kHead = "Movrel help compiler\r\n\r\n";

// Only the bare name is passed, and the program finds it because it runs in dir. The file line and
// the reports therefore don't depend on the temporary directory's name.
testing_support::ProgramResult Compile(const std::string& dir, const std::string& source,
                                       const std::string& name = "source.txt") {
  WriteFile(dir + "/" + name, source);
  return RunProgram({Movrel_PATH, name}, "", dir);
}

TEST(Driver, NoArgument) {
  auto result = RunProgram({Movrel_PATH});
  EXPECT_EQ(result.output, kHead + "0        Input file was not specified \"\".\r\n");
  EXPECT_EQ(result.exit_code, 0);
}

// The words after the source name must change nothing: the output is that of absent.txt alone.
TEST(Driver, MissingSourceIsNamedAfterTheFileLine) {
  std::string dir = MakeTempDir();
  auto result = RunProgram({Movrel_PATH, "absent.txt", "more", "args"}, "", dir);
  EXPECT_EQ(result.output, kHead + "File absent.txt\r\n" + ReportLine(0, "Fatal Error: Cannot find input file", "absent.txt"));
  EXPECT_EQ(result.exit_code, 0);
}

// The command word matches in either case, and exactly one character after it is skipped, whatever
// it is: the = in one case, a blank in the others. A second blank already belongs to the name, so
// two blanks before spaced.hlp create a file whose name begins with a blank.
TEST(Driver, FirstLineChecks) {
  struct Case {
    std::string first_line;
    std::string expected_report;
    std::string created;  // the file that must exist afterwards, "" for none
  } cases[] = {
      {"%OUTPUT x.hlp", ReportLine(1, "Fatal Error: Cannot find output file name", "%OUTPUT x.hlp"), ""},
      {"%OUTFIL", ReportLine(1, "Fatal Error: Cannot find output file name", "%OUTFIL"), ""},
      {"%outfile Lower.HLP", ReportLine(1, "Successfully opened output file", "Lower.HLP"), "Lower.HLP"},
      {"%OUTFILE=eq.hlp", ReportLine(1, "Successfully opened output file", "eq.hlp"), "eq.hlp"},
      {"%OUTFILE  spaced.hlp", ReportLine(1, "Successfully opened output file", " spaced.hlp"), " spaced.hlp"},
      {"%OUTFILE ", ReportLine(1, "Fatal Error: Cannot open output file", ""), ""},
      {"%OUTFILE no/such/dir.hlp", ReportLine(1, "Fatal Error: Cannot open output file", "no/such/dir.hlp"), ""},
  };
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    auto result = Compile(dir, c.first_line + "\r\n%END\r\n");
    std::string expected = kHead + "File source.txt\r\n" + c.expected_report;
    // Once the output is open, the source of just two lines goes on to fail for want of an index.
    // A refused first line is the last thing reported.
    if (!c.created.empty()) expected += ReportLine(0, "Fatal Error: Index Table was not found", "");
    EXPECT_EQ(result.output, expected) << c.first_line;
    EXPECT_EQ(result.exit_code, 0);
    if (!c.created.empty()) {
      EXPECT_TRUE(FileExists(dir + "/" + c.created)) << c.first_line;
      EXPECT_EQ(ReadFile(dir + "/" + c.created), "") << "no index table: the help file stays empty";
    }
  }
}

TEST(Driver, OutputNamingTheSourceLeavesItUntouched) {
  std::string dir = MakeTempDir();
  std::string source = "%OUTFILE source.txt\r\n%1\r\n%INDEX\r\n%END\r\n";
  auto same = Compile(dir, source);
  EXPECT_EQ(same.output, kHead + "File source.txt\r\n" + ReportLine(1, "Fatal Error: Cannot open output file", "source.txt"));
  EXPECT_EQ(ReadFile(dir + "/source.txt"), source);

  std::string linked = "%OUTFILE link.txt\r\n%1\r\n%INDEX\r\n%END\r\n";
  WriteFile(dir + "/real.txt", linked);
  // The link leads back to the source under another name, so comparing the two names as text would
  // not be enough to protect it.
  ASSERT_EQ(symlink("real.txt", (dir + "/link.txt").c_str()), 0);
  auto through_link = RunProgram({Movrel_PATH, "real.txt"}, "", dir);
  EXPECT_EQ(through_link.output, kHead + "File real.txt\r\n" + ReportLine(1, "Fatal Error: Cannot open output file", "link.txt"));
  EXPECT_EQ(ReadFile(dir + "/real.txt"), linked);
}

// Four names of 50, three slashes and the 11 characters of /source.txt make a path of 214. Only
// the printed file line is cut to 160; the opened output shows that the source was found by its
// whole path. The output lands in the working directory, not beside the source.
TEST(Driver, LongSourcePathOpensWholeAndShowsFirst160) {
  std::string dir = MakeTempDir();
  std::string sub = dir;
  std::string relative;
  for (int i = 0; i < 4; ++i) {
    std::string part(50, static_cast<char>('a' + i));
    sub += "/" + part;
    relative += (i ? "/" : "") + part;
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  }
  relative += "/source.txt";
  ASSERT_GT(relative.size(), 160u);
  WriteFile(dir + "/" + relative, "%OUTFILE out.hlp\r\n%END\r\n");
  auto result = RunProgram({Movrel_PATH, relative}, "", dir);
  EXPECT_EQ(result.output, kHead + "File " + relative.substr(0, 160) + "\r\n" +
                               ReportLine(1, "Successfully opened output file", "out.hlp") +
                               ReportLine(0, "Fatal Error: Index Table was not found", ""));
  EXPECT_TRUE(FileExists(dir + "/out.hlp"));
}

TEST(Driver, LineNumbersWrapAfter65535) {
  std::string dir = MakeTempDir();
  std::string source = "%OUTFILE out.hlp\r\n";
  for (int line = 2; line < 65535; ++line) source += "\r\n";
  source += "%bad\r\n%bad\r\n%bad\r\n";  // lines 65535, 65536 and 65537
  auto result = Compile(dir, source);
  EXPECT_EQ(result.output, kHead + "File source.txt\r\n" + ReportLine(1, "Successfully opened output file", "out.hlp") +
                               ReportLine(65535, "Invalid Context label or Command", "%bad") +
                               ReportLine(0, "Invalid Context label or Command", "%bad") +
                               ReportLine(1, "Invalid Context label or Command", "%bad") +
                               ReportLine(1, "Unexpected end of file, should end with", "%END") +
                               ReportLine(0, "Fatal Error: Index Table was not found", ""));
}

TEST(Driver, SourceThatIsADirectoryCannotBeFound) {
  std::string dir = MakeTempDir();
  ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
  auto result = RunProgram({Movrel_PATH, "folder"}, "", dir);
  EXPECT_EQ(result.output, kHead + "File folder\r\n" + ReportLine(0, "Fatal Error: Cannot find input file", "folder"));
  EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
