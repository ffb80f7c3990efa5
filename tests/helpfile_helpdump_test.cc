// Helpdump as an author runs it: the dump, the verdict on a broken file and
// the exit codes.
#include <gtest/gtest.h>

#include <chrono>

#include "helpfile/reader.h"
#include "helpfile_fixture.h"
#include "test_support.h"

#ifdef Helpdump_PATH

namespace {

using testing_support::ProgramResult;
using testing_support::RunOptions;
using testing_support::RunProgram;
using testing_support::RunProgramWith;

TEST(HelpfileHelpdump, ValidFileIsDumped) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/good.hlp";
  testing_support::WriteFile(path, helpfile_fixture::ValidFile());
  ProgramResult run = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.rfind(path + "\nHelp file of 174 bytes: 3 topics", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("  Assignment  -> no topic (-1)\n"), std::string::npos);
  EXPECT_NE(run.output.find("    1 | [AA]->0\n"), std::string::npos);
}

TEST(HelpfileHelpdump, BrokenFileNamesTheOffset) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/cut.hlp";
  testing_support::WriteFile(path, helpfile_fixture::ValidFile().substr(0, 151));
  ProgramResult run = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, path +
                            ": broken at offset 149 (0x95): the length word of the keyword "
                            "record of topic 1 gives 8 bytes, but the file has only 0 bytes after "
                            "its head\n");
}

// Broken codes in the last topic: nothing of the dump is written before
// the verdict.
TEST(HelpfileHelpdump, BrokenTopicTextGivesOnlyTheVerdict) {
  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/codes.hlp";
  std::string bytes = helpfile_fixture::ValidFile();
  bytes[164] = static_cast<char>(0x30);  // topic 2's pad nibble
  testing_support::WriteFile(path, bytes);
  ProgramResult run = RunProgram({Helpdump_PATH, path});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output.rfind(path + ": broken at offset 162 (0xA2): topic 2's text", 0), 0u)
      << run.output;
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

TEST(HelpfileHelpdump, UsageAndUnreadableFilesGiveTwo) {
  std::string dir = testing_support::MakeTempDir();
  EXPECT_EQ(RunProgram({Helpdump_PATH}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, "a", "b"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, dir + "/missing.hlp"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, dir}).exit_code, 2);
}

// Endless input is read only up to the longest help file, under a memory
// limit too; a limit too small for even that ends with the message and 2.
TEST(HelpfileHelpdump, EndlessInputIsBrokenPastTheLongestHelpFile) {
  RunOptions options;
  if (!testing_support::kSanitizerAllocator) options.address_space_limit = 128ull << 20;
  ProgramResult run = RunProgramWith({Helpdump_PATH, "/dev/zero"}, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "/dev/zero: broken at offset " + std::to_string(helpfile::kMaxFileSize) +
                            " (0x1012714): the file goes on past " +
                            std::to_string(helpfile::kMaxFileSize) +
                            " bytes, more than any help file holds\n");
  if (testing_support::kSanitizerAllocator) return;
  options.address_space_limit = 24ull << 20;
  ProgramResult starved = RunProgramWith({Helpdump_PATH, "/dev/zero"}, options);
  EXPECT_EQ(starved.signal, 0);
  EXPECT_EQ(starved.exit_code, 2);
  EXPECT_EQ(starved.output, "");
}

// Topic 0's first line is 113,288 characters long (runs of 17), and every
// topic holds the longest keyword record there is, each reference leading
// to topic 0: 262,112 references in 534 KB. The dump names each target by
// its title, taken once per topic, so the time stays that of the file's
// size; it used to copy the whole line per reference.
TEST(HelpfileHelpdump, ManyReferencesToALongLineDumpInLinearTime) {
  constexpr unsigned kRuns = 6664;
  std::vector<int> long_line;
  for (unsigned r = 0; r < kRuns; ++r) long_line.insert(long_line.end(), {14, 15, 1});
  long_line.insert(long_line.end(), {0, 0, 15, 1, 0, 0});
  const std::vector<unsigned> references((65535 - 6) / 2, 0);
  std::vector<helpfile_fixture::TopicSpec> topics = {{long_line, references}};
  for (int t = 1; t < 8; ++t) topics.push_back({{1, 0, 0, 15, 1, 0, 0}, references});
  std::string bytes = helpfile_fixture::BuildFile(0, "", "", topics);
  ASSERT_EQ(bytes.size(), 534458u);

  std::string dir = testing_support::MakeTempDir();
  std::string path = dir + "/references.hlp";
  testing_support::WriteFile(path, bytes);
  auto start = std::chrono::steady_clock::now();
  ProgramResult run = RunProgram({Helpdump_PATH, path});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 0) << run.output.substr(0, 300);
  // In a normal build well under a second; the bound leaves room for the
  // sanitizers and a busy machine, and is still far below the old 100 s.
  EXPECT_LT(seconds, 15.0);
  const std::string title = std::string(50, 'A') + "...";
  const std::string reference = " -> topic 0  \"" + title + "\"\n";
  std::size_t count = 0;
  for (std::size_t at = run.output.find(reference); at != std::string::npos;
       at = run.output.find(reference, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 8u * references.size());
}

// 25 topics, each one line of 3,300 empty cross references (6,600
// delimiter characters) and 3,300 targets: no source line of 160 bytes can
// hold that line, so --source says so, plans nothing on it and ends 3. It
// used to plan each line in memory of marks times targets (515 MB, 1.6 s a
// topic).
TEST(HelpfileHelpdump, SourceRefusesALineWithMoreDelimitersThanALineHolds) {
  std::vector<int> line;
  for (int mark = 0; mark < 6600; ++mark) line.insert(line.end(), {15, 2, 0});
  line.insert(line.end(), {0, 0, 15, 1, 0, 0});
  std::vector<helpfile_fixture::TopicSpec> topics(25, {line, std::vector<unsigned>(3300, 1)});
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/marks.hlp", helpfile_fixture::BuildFile(0, "", "", topics));
  auto start = std::chrono::steady_clock::now();
  ProgramResult run = RunProgram({"/bin/sh", "-c", "exec '" Helpdump_PATH "' --source marks.hlp 2>&1 >/dev/null"}, "", dir);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.output.find("marks.hlp: not written back exactly: topic 24 line 1: holds 6600 delimiter "
                            "characters, more than a source line of 160 bytes can hold"),
            std::string::npos)
      << run.output.substr(0, 400);
  // The sanitizers' shadow memory and checks are no part of the bounds.
  if (!testing_support::kSanitizerAllocator) {
    EXPECT_LT(seconds, 0.5);
    EXPECT_LT(run.peak_rss_kb, 50 * 1024);
  }
}

// The three single-byte changes of the compiled sample that no compiler
// can write: a table entry of 0, a table entry that repeats the one before
// it while later ones differ, an index keyword out of order.
#ifdef Movrel_PATH
TEST(HelpfileHelpdump, ImpossibleTablesAndIndexesAreBroken) {
  std::string dir = testing_support::MakeTempDir();
  testing_support::WriteFile(dir + "/sample.txt",
                             testing_support::ReadFile(PROJECT_ROOT_DIR "/examples/sample.txt"));
  ASSERT_EQ(RunProgram({Movrel_PATH, "sample.txt"}, "", dir).exit_code, 0);
  const std::string sample = testing_support::ReadFile(dir + "/sample.hlp");
  ASSERT_EQ(RunProgram({Helpdump_PATH, dir + "/sample.hlp"}).exit_code, 0);
  struct Change {
    std::size_t at;
    char value;
    const char* verdict;
  };
  const std::vector<Change> changes = {
      {57, '\0', "broken at offset 57 (0x39): compression table entry 1 is 0x00"},
      {58, ' ', "broken at offset 58 (0x3A): compression table entry 2 repeats entry 1 (0x20)"},
      {111, 'Z', "broken at offset 119 (0x77): index entry 1 \"Blocks\" comes after \"Zlt+F9\""},
  };
  for (const Change& change : changes) {
    std::string bytes = sample;
    bytes[change.at] = change.value;
    std::string path = dir + "/changed.hlp";
    testing_support::WriteFile(path, bytes);
    ProgramResult run = RunProgram({Helpdump_PATH, path});
    EXPECT_EQ(run.exit_code, 1) << change.at;
    EXPECT_EQ(run.output.find(path + ": " + change.verdict), 0u) << run.output;
  }
}
#endif


TEST(HelpfileHelpdump, HelpPrintsTheUsage) {
  testing_support::ProgramResult run = RunProgram({Helpdump_PATH, "--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output.rfind("Usage: Helpdump [--strict] FILE", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("--source"), std::string::npos);
  EXPECT_NE(run.output.find("--diff"), std::string::npos);
}

// Exit codes of --source and --diff: 0 exact or equal, 1 different, 2 when
// a file cannot be read or is broken, or the command line is wrong.
TEST(HelpfileHelpdump, SourceAndDiffExitCodes) {
  std::string dir = testing_support::MakeTempDir();
  std::string good = dir + "/good.hlp", other = dir + "/other.hlp", cut = dir + "/cut.hlp";
  testing_support::WriteFile(good, helpfile_fixture::ValidFile());
  std::string changed = helpfile_fixture::ValidFile();
  changed[107] = 'X';  // a byte of the keyword "Assignment"
  testing_support::WriteFile(other, changed);
  testing_support::WriteFile(cut, helpfile_fixture::ValidFile().substr(0, 151));
  testing_support::ProgramResult source = RunProgram({Helpdump_PATH, "--source", good});
  EXPECT_EQ(source.exit_code, 0);
  EXPECT_EQ(source.output.rfind("%OUTFILE good.hlp\r\n%0\r\nA\r\n", 0), 0u) << source.output;
  source = RunProgram({Helpdump_PATH, "--source", "--outfile", "x.hlp", good});
  EXPECT_EQ(source.output.rfind("%OUTFILE x.hlp\r\n", 0), 0u) << source.output;
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--source", cut}).exit_code, 2);
#ifdef Movrel_PATH
  // A file whose source, compiled again, loses a line: not exact.
  testing_support::WriteFile(dir + "/near.txt", "%OUTFILE near.hlp\r\n" + testing_support::ReadFile(
      PROJECT_ROOT_DIR "/fuzz/regressions/fuzz_source_roundtrip/table_from_dropped_lines"));
  RunProgram({Movrel_PATH, "near.txt"}, "", dir);
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--source", dir + "/near.hlp"}).exit_code, 3);
#endif
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--source"}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--diff", good, good}).exit_code, 0);
  testing_support::ProgramResult diff = RunProgram({Helpdump_PATH, "--diff", good, other});
  EXPECT_EQ(diff.exit_code, 1);
  EXPECT_NE(diff.output.find("index entry 2: \"Assignment\""), std::string::npos) << diff.output;
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--diff", good, cut}).exit_code, 2);
  EXPECT_EQ(RunProgram({Helpdump_PATH, "--diff", good, dir + "/missing.hlp"}).exit_code, 2);
}

}  // namespace

#endif
