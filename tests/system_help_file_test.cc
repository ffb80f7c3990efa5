// Movrel's help file against its surroundings: never standard output's own
// file, never written by two runs at once, and never passed off as finished
// when the source changed between the two passes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "helpfile/reader.h"
#include "test_support.h"

#ifdef Movrel_PATH

namespace {

using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::WriteFile;

const std::string kHead = "Movrel help compiler\r\n\r\nFile s.txt\r\n";

std::string Source(const std::string& outfile, int topics) {
  std::string source = "%OUTFILE " + outfile + "\r\n";
  for (int t = 1; t <= topics; ++t) source += "%" + std::to_string(t) + "\r\nTopic " + std::to_string(t) + "\r\n";
  return source + "%INDEX\r\nTopic 1\r\n%END\r\n";
}

bool Valid(const std::string& bytes) { return helpfile::ParseHelpFile(bytes).file.has_value(); }

// Standard output sent to the help file, or the help file named as
// standard output: refused like an output that is the source.
TEST(HelpFile, NeverStandardOutputsOwnFile) {
  struct Case {
    const char* outfile;
    const char* redirect;  // where standard output goes
  } cases[] = {{"sample.hlp", "sample.hlp"}, {"/dev/stdout", "report.txt"}};
  for (const Case& c : cases) {
    std::string dir = MakeTempDir();
    WriteFile(dir + "/s.txt", Source(c.outfile, 2));
    ProgramResult run =
        RunProgram({"/bin/sh", "-c", std::string("exec '") + Movrel_PATH + "' s.txt > " + c.redirect}, "", dir);
    EXPECT_EQ(run.exit_code, 0) << c.outfile;
    EXPECT_EQ(ReadFile(dir + "/" + c.redirect),
              kHead + "1        Fatal Error: Cannot open output file \"" + c.outfile + "\".\r\n")
        << c.outfile;
  }
}

// While one run holds the help file, a second is refused and leaves the
// file as it was.
TEST(HelpFile, ASecondRunIsRefusedWhileTheFileIsHeld) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/s.txt", Source("out.hlp", 2));
  WriteFile(dir + "/out.hlp", "kept");
  int held = open((dir + "/out.hlp").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ProgramResult refused = RunProgram({Movrel_PATH, "s.txt"}, "", dir);
  EXPECT_EQ(refused.exit_code, 0);
  EXPECT_EQ(refused.output, kHead + "1        Fatal Error: Cannot open output file \"out.hlp\".\r\n");
  EXPECT_EQ(ReadFile(dir + "/out.hlp"), "kept");
  close(held);
  ProgramResult free = RunProgram({Movrel_PATH, "s.txt"}, "", dir);
  EXPECT_EQ(free.exit_code, 0);
  EXPECT_TRUE(Valid(ReadFile(dir + "/out.hlp")));
}

// Two runs on the same help file at once: one writes it whole, the other
// is refused or comes after; the file is never a mix of both.
TEST(HelpFile, TwoRunsAtOnceLeaveAValidFile) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/a.txt", Source("out.hlp", 3000));
  WriteFile(dir + "/b.txt", Source("out.hlp", 2500));
  for (int attempt = 0; attempt < 3; ++attempt) {
    testing_support::RunOptions options;
    options.directory = dir;
    testing_support::RunningProgram a = testing_support::LaunchProgram({Movrel_PATH, "a.txt"}, options);
    testing_support::RunningProgram b = testing_support::LaunchProgram({Movrel_PATH, "b.txt"}, options);
    ProgramResult ra = testing_support::WaitForProgram(a);
    ProgramResult rb = testing_support::WaitForProgram(b);
    EXPECT_EQ(ra.exit_code, 0);
    EXPECT_EQ(rb.exit_code, 0);
    EXPECT_TRUE(Valid(ReadFile(dir + "/out.hlp"))) << "attempt " << attempt;
  }
}

// Runs Movrel in `dir` with standard output a pipe that is read only once
// it is nearly full, so that Movrel waits inside its first pass; `meanwhile`
// runs then. Gives the report and the exit code.
ProgramResult RunBehindFullPipe(const std::string& dir, const std::function<void()>& meanwhile) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(Movrel_PATH, Movrel_PATH, "s.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int waiting = 0;
  for (int i = 0; i < 1000 && waiting < 60000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ioctl(fds[0], FIONREAD, &waiting);
  }
  EXPECT_GE(waiting, 60000) << "the report never filled the pipe";
  meanwhile();
  ProgramResult result;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// An editor saves the source in place while Movrel's first pass waits on a
// full report pipe (the first pass holds the whole old source in its
// buffer): the second pass meets other topics than the first counted, or
// as many topics with other text, which the help file would mix.
TEST(HelpFile, SourceChangedBetweenThePassesIsFatal) {
  std::string reports;  // 2,000 invalid commands: far more report than a pipe holds
  for (int i = 0; i < 2000; ++i) reports += "%x\r\n";
  const std::string before = "%OUTFILE out.hlp\r\n" + reports + Source("out.hlp", 2).substr(18);
  std::string same_count = before;
  same_count.replace(same_count.find("Topic 2"), 7, "Topic B");
  for (const std::string& now : {Source("out.hlp", 1), Source("out.hlp", 3), same_count}) {
    std::string dir = MakeTempDir();
    WriteFile(dir + "/s.txt", before);
    ProgramResult run = RunBehindFullPipe(dir, [&] { WriteFile(dir + "/s.txt", now); });
    EXPECT_EQ(run.exit_code, 0) << now;
    std::string last = run.output.substr(run.output.rfind("\r\n", run.output.size() - 3) + 2);
    EXPECT_EQ(last.substr(9), "Fatal Error: Source changed during compilation \"\".\r\n") << now;
    EXPECT_EQ(ReadFile(dir + "/out.hlp"), "") << now;
  }
  // Unchanged, the same run gives the help file.
  std::string dir = MakeTempDir();
  WriteFile(dir + "/s.txt", before);
  EXPECT_EQ(RunBehindFullPipe(dir, [] {}).exit_code, 0);
  EXPECT_TRUE(Valid(ReadFile(dir + "/out.hlp")));
}

}  // namespace

#endif
