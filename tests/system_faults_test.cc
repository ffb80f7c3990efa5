// The built programs when the system fails them: a help file on a full
// device, sources that cannot be read (or read only once), standard output
// closed or full, an interrupt while a source is still arriving, and memory
// running out. Each run must end the way failures end: the run-time error
// line last and its number as the exit code, exit code 255 without that
// line after an interrupt, exit code 0 after a failure the program reports
// itself. A run that stops before its help file is finished must not leave
// one that the reader takes for complete.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "helpfile/reader.h"
#include "test_support.h"

#if defined(Movrel_PATH) && defined(Tessik_PATH)

namespace {

using testing_support::FileExists;
using testing_support::LaunchProgram;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunningProgram;
using testing_support::RunOptions;
using testing_support::RuntimeStopCode;
using testing_support::RunProgramWith;
using testing_support::WaitForProgram;
using testing_support::WriteFile;

using testing_support::kSanitizerAllocator;


bool AcceptedByReader(const std::string& path) {
  return helpfile::ParseHelpFile(ReadFile(path)).file.has_value();
}

// One topic, one index line: every report line fits in the 128 bytes that
// standard output holds back, so nothing goes out before the end.
const std::string kQuietSource =
    "%OUTFILE out.hlp\r\n%1\r\nTitle\r\nSome text.\r\n%INDEX\r\nTitle 1\r\n%END\r\n";

// Reports from the second pass: standard output is handed over while the
// help file is still being written.
std::string NoisySource() {
  std::string source = "%OUTFILE out.hlp\r\n%1\r\nTitle\r\n";
  for (int i = 0; i < 30; ++i) source += "See ~there~ for line " + std::to_string(i) + ".\r\n";
  return source + "%2\r\nMore\r\n%INDEX\r\nTitle 1\r\n%END\r\n";
}

struct Dir {
  std::string path = MakeTempDir();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

ProgramResult RunIn(const std::string& program, const Dir& dir, const std::string& source_name,
                    RunOptions::Output output = RunOptions::Output::kCapture) {
  RunOptions options;
  options.directory = dir.path;
  options.output = output;
  return RunProgramWith({program, source_name}, options);
}

TEST(Faults, HelpFileOnAFullDeviceStopsWith101AfterTheOpenReport) {
  Dir dir;
  WriteFile(dir / "source.txt", "%OUTFILE /dev/full\r\n%1\r\nTitle\r\nText\r\n%INDEX\r\nTitle 1\r\n%END\r\n");
  ProgramResult run = RunIn(Movrel_PATH, dir, "source.txt");
  EXPECT_EQ(run.exit_code, 101);
  EXPECT_EQ(RuntimeStopCode(run.output), 101) << run.output;
  EXPECT_NE(run.output.find("1        Successfully opened output file \"/dev/full\".\r\n"), std::string::npos)
      << "what was reported before the failure comes first:\n" << run.output;
}

// A file-size limit fails the write that would pass it, as a full disk
// does: the stop 101, never the signal that ends the process; what was
// written before it stays, the context table still reserved.
TEST(Faults, FileSizeLimitStopsWith101) {
  constexpr int kTopics = 400;
  Dir dir, unlimited;
  std::string source = "%OUTFILE out.hlp\r\n";
  for (int t = 1; t <= kTopics; ++t) {
    source += "%" + std::to_string(t) + "\r\nTopic number " + std::to_string(t) + "\r\n";
  }
  source += "%INDEX\r\nTopic 1\r\n%END\r\n";
  WriteFile(dir / "source.txt", source);
  WriteFile(unlimited / "source.txt", source);
  ASSERT_EQ(RunIn(Movrel_PATH, unlimited, "source.txt").exit_code, 0);
  std::string full = ReadFile(unlimited / "out.hlp");

  RunOptions options;
  options.directory = dir.path;
  options.file_size_limit = 4096;  // the help file needs more, the report less
  ASSERT_GT(full.size(), options.file_size_limit);
  ProgramResult movrel = RunProgramWith({Movrel_PATH, "source.txt"}, options);
  EXPECT_EQ(movrel.signal, 0);
  EXPECT_EQ(movrel.exit_code, 101);
  EXPECT_EQ(RuntimeStopCode(movrel.output), 101) << movrel.output;
  EXPECT_NE(movrel.output.find("Successfully opened output file \"out.hlp\""), std::string::npos)
      << "the report buffered before the stop is kept:\n" << movrel.output;
  std::string part = ReadFile(dir / "out.hlp");
  EXPECT_EQ(part.size(), options.file_size_limit);
  std::string reserved = full;
  reserved.replace(75, 3 * kTopics, 3 * kTopics, '\0');
  EXPECT_EQ(part, reserved.substr(0, part.size())) << "the bytes before the stop are the ones a whole run writes";

  // Tessik's listing is its standard output, which meets the limit itself.
  ProgramResult tessik = RunProgramWith({Tessik_PATH, "source.txt"}, options);
  EXPECT_EQ(tessik.signal, 0);
  EXPECT_EQ(tessik.exit_code, 101);
  EXPECT_EQ(tessik.output.size(), 4096u);
}

TEST(Faults, SourceThatIsADirectoryIsReportedAsNotFound) {
  Dir dir;
  std::filesystem::create_directory(dir / "source.txt");
  ProgramResult movrel = RunIn(Movrel_PATH, dir, "source.txt");
  EXPECT_EQ(movrel.exit_code, 0);
  EXPECT_EQ(movrel.output,
            "Movrel help compiler\r\n\r\nFile source.txt\r\n"
            "0        Fatal Error: Cannot find input file \"source.txt\".\r\n");
  ProgramResult tessik = RunIn(Tessik_PATH, dir, "source.txt");
  EXPECT_EQ(tessik.exit_code, 0);
  EXPECT_EQ(tessik.output, "") << "a source that cannot be opened lists nothing";
}

TEST(Faults, UnreadableSourceIsReportedAsNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which reads a file whatever its mode";
  Dir dir;
  WriteFile(dir / "source.txt", kQuietSource);
  chmod((dir / "source.txt").c_str(), 0);
  ProgramResult movrel = RunIn(Movrel_PATH, dir, "source.txt");
  EXPECT_EQ(movrel.exit_code, 0);
  EXPECT_NE(movrel.output.find("Fatal Error: Cannot find input file \"source.txt\"."), std::string::npos)
      << movrel.output;
  EXPECT_FALSE(FileExists(dir / "out.hlp"));
  ProgramResult tessik = RunIn(Tessik_PATH, dir, "source.txt");
  EXPECT_EQ(tessik.exit_code, 0);
  EXPECT_EQ(tessik.output, "");
}

// Standard output fails when its buffer is handed over: a closed channel
// with the system's own code, a full device with 101. Either way the run
// ends with the stop, never with exit code 0.
TEST(Faults, StandardOutputClosedOrFullEndsWithTheStop) {
  struct Case {
    const char* name;
    RunOptions::Output output;
  };
  const Case cases[] = {{"closed", RunOptions::Output::kClosed}, {"full", RunOptions::Output::kFull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool full = c.output == RunOptions::Output::kFull;
    auto expect_stop = [&](const ProgramResult& run) {
      EXPECT_EQ(run.signal, 0);
      if (full) {
        EXPECT_EQ(run.exit_code, 101);
      } else {
        EXPECT_GT(run.exit_code, 0);
        EXPECT_LT(run.exit_code, 100) << "a closed channel gives the system's own error code";
      }
    };
    Dir dir;

    // The help file was complete before the report went out: it stays, and
    // it is the help file a run with working output writes.
    WriteFile(dir / "quiet.txt", kQuietSource);
    ProgramResult normal = RunIn(Movrel_PATH, dir, "quiet.txt");
    ASSERT_EQ(normal.exit_code, 0);
    std::string complete = ReadFile(dir / "out.hlp");
    std::filesystem::remove(dir / "out.hlp");
    expect_stop(RunIn(Movrel_PATH, dir, "quiet.txt", c.output));
    EXPECT_EQ(ReadFile(dir / "out.hlp"), complete);

    // Reports of the second pass fail while topics are still to come: the
    // help file stops there and must not pass for a complete one.
    WriteFile(dir / "noisy.txt", NoisySource());
    expect_stop(RunIn(Movrel_PATH, dir, "noisy.txt", c.output));
    ASSERT_TRUE(FileExists(dir / "out.hlp"));
    EXPECT_FALSE(AcceptedByReader(dir / "out.hlp"));

    expect_stop(RunIn(Tessik_PATH, dir, "noisy.txt", c.output));
  }
}

// With standard input closed as well, the first file that the compiler
// opens would take the number of standard output; its report lines must
// still never end up in the help file.
TEST(Faults, ClosedStandardChannelsKeepReportLinesOutOfTheHelpFile) {
  Dir dir;
  WriteFile(dir / "noisy.txt", NoisySource());
  RunOptions options;
  options.directory = dir.path;
  options.close_input = true;
  options.output = RunOptions::Output::kClosed;
  ProgramResult run = RunProgramWith({Movrel_PATH, "noisy.txt"}, options);
  EXPECT_GT(run.exit_code, 0);
  EXPECT_LT(run.exit_code, 100);
  std::string left = ReadFile(dir / "out.hlp");
  EXPECT_EQ(left.find("Context label not found"), std::string::npos) << "report lines in the help file";
  EXPECT_FALSE(helpfile::ParseHelpFile(left).file);
}

char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The writing end of the FIFO once the program has opened it for reading;
// -1 when it never does.
int OpenWriter(const std::string& fifo) {
  int fd = -1;
  WaitFor([&] {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    return fd >= 0;
  });
  if (fd >= 0) fcntl(fd, F_SETFL, 0);
  return fd;
}

// `program` started on a FIFO named source.txt in `dir` (made anew);
// `writer` gets the FIFO's writing end, -1 when it never opened its source.
RunningProgram StartOnFifo(const std::string& program, const Dir& dir, int& writer) {
  std::filesystem::remove(dir / "source.txt");
  EXPECT_EQ(mkfifo((dir / "source.txt").c_str(), 0644), 0);
  RunOptions options;
  options.directory = dir.path;
  RunningProgram started = LaunchProgram({program, "source.txt"}, options);
  writer = OpenWriter(dir / "source.txt");
  return started;
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The source arrives through a FIFO whose writer keeps it open, so the
// program waits for more; Ctrl-C then ends it.
TEST(Faults, InterruptWhileReadingEndsWith255AndFlushesTheReport) {
  Dir dir;
  int writer = -1;
  RunningProgram movrel = StartOnFifo(Movrel_PATH, dir, writer);
  ASSERT_GE(writer, 0) << "Movrel did not open its source";
  Send(writer, "%OUTFILE out.hlp\r\n%1\r\nTitle\r\n");
  // The help file exists once the first line is read; after that the only
  // wait is for more of the source.
  EXPECT_TRUE(WaitFor([&] { return FileExists(dir / "out.hlp") && ProcessState(movrel.pid) == 'S'; }));
  kill(movrel.pid, SIGINT);
  ProgramResult run = WaitForProgram(movrel);
  close(writer);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.output,
            "Movrel help compiler\r\n\r\nFile source.txt\r\n"
            "1        Successfully opened output file \"out.hlp\".\r\n")
      << "the held-back report lines go out, and no run-time error line";
  EXPECT_FALSE(AcceptedByReader(dir / "out.hlp"));

  RunningProgram tessik = StartOnFifo(Tessik_PATH, dir, writer);
  ASSERT_GE(writer, 0) << "Tessik did not open its source";
  Send(writer, "%1\r\nTitle\r\n%2\r\nOther\r\n");
  EXPECT_TRUE(WaitFor([&] { return ProcessState(tessik.pid) == 'S'; }));
  kill(tessik.pid, SIGINT);
  run = WaitForProgram(tessik);
  close(writer);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.output, "") << "the listing comes only after the whole source";
}

// Ctrl-C at any moment of a long compilation: the run ends with 255 and a
// help file that either fails the reader or is the finished one (the
// interrupt came after the last write), never one that passes half done.
TEST(Faults, InterruptAtAnyMomentLeavesNoHalfWrittenHelpFileThatPasses) {
  Dir dir;
  std::string source = "%OUTFILE out.hlp\r\n";
  for (int i = 0; i < 20000; ++i) {
    source += "%" + std::to_string(i) + "\r\nTitle " + std::to_string(i) + "\r\nText with ~a keyword~:" +
              std::to_string(i * 7 % 20000) + " and more words in it.\r\n";
  }
  source += "%INDEX\r\nTitle 1\r\n%END\r\n";
  WriteFile(dir / "source.txt", source);
  RunOptions options;
  options.directory = dir.path;
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunProgramWith({Movrel_PATH, "source.txt"}, options).exit_code, 0);
  auto duration = std::chrono::steady_clock::now() - started;
  std::string finished = ReadFile(dir / "out.hlp");
  ASSERT_TRUE(helpfile::ParseHelpFile(finished).file);

  constexpr int kTrials = 40;
  int cut_short = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::filesystem::remove(dir / "out.hlp");
    RunningProgram movrel = LaunchProgram({Movrel_PATH, "source.txt"}, options);
    std::this_thread::sleep_for(duration * trial / kTrials);
    kill(movrel.pid, SIGINT);
    ProgramResult run = WaitForProgram(movrel);
    EXPECT_EQ(run.output.find("Runtime error"), std::string::npos);
    if (run.signal == SIGINT) {
      // Before the program had started: nothing was created.
      EXPECT_FALSE(FileExists(dir / "out.hlp"));
      continue;
    }
    EXPECT_TRUE(run.exit_code == 255 || run.exit_code == 0) << run.exit_code;
    std::string left = ReadFile(dir / "out.hlp");
    if (left == finished) continue;
    EXPECT_EQ(run.exit_code, 255) << "a run that was not interrupted wrote another help file";
    EXPECT_FALSE(helpfile::ParseHelpFile(left).file) << "an unfinished help file of " << left.size()
                                                     << " bytes passes the reader";
    ++cut_short;
  }
  EXPECT_GT(cut_short, 0) << "no interrupt fell inside the compilation";
}

// Movrel reads its source twice; a FIFO cannot start again, and the failed
// rewind stops the run before anything is written to the help file.
TEST(Faults, SourceThatCannotBeReadTwiceStopsBeforeTheHelpFile) {
  Dir dir;
  int writer = -1;
  RunningProgram movrel = StartOnFifo(Movrel_PATH, dir, writer);
  ASSERT_GE(writer, 0);
  Send(writer, kQuietSource);
  close(writer);
  ProgramResult run = WaitForProgram(movrel);
  int code = RuntimeStopCode(run.output);
  EXPECT_GT(code, 0) << run.output;
  EXPECT_EQ(run.exit_code, code);
  EXPECT_EQ(ReadFile(dir / "out.hlp"), "");
}

// 120,000 index keywords of 150 characters are kept until the index is
// written: more than 16 MB, while the compiler itself runs in less.
TEST(Faults, MovrelOutOfMemoryStopsWith203) {
  if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer reserves far more address space";
  Dir dir;
  {
    std::ofstream source(dir / "big.txt", std::ios::binary);
    source << "%OUTFILE big.hlp\r\n%1\r\nTitle\r\n%INDEX\r\n";
    for (int i = 0; i < 120000; ++i) source << "K" << i << std::string(140, 'k') << " 1\r\n";
    source << "%END\r\n";
  }
  RunOptions options;
  options.directory = dir.path;
  options.address_space_limit = 16ull << 20;
  ProgramResult run = RunProgramWith({Movrel_PATH, "big.txt"}, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 203);
  EXPECT_EQ(RuntimeStopCode(run.output), 203) << run.output.substr(0, 300);
  options.address_space_limit = 0;
  EXPECT_EQ(RunProgramWith({Movrel_PATH, "big.txt"}, options).exit_code, 0);
}

// Every address-space limit from the least that the program loads in to
// 3 MB above it, in steps of 16 KB: memory runs out at every point of the
// start, the standard channels' buffers included, and each run ends with
// the program's own stop (203 and its line for the three the IDE runs,
// exit 2 for Helpdump) or finishes, never with an abort.
TEST(Faults, EveryMemoryLimitEndsWithTheProgramsOwnStop) {
  if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer reserves far more address space";
  Dir dir;
  WriteFile(dir / "source.txt", kQuietSource);
  ASSERT_EQ(RunIn(Movrel_PATH, dir, "source.txt").exit_code, 0);
  struct Program {
    std::vector<std::string> argv;
    int stop;  // the exit code of an exhausted heap
  };
  std::vector<Program> programs = {{{Movrel_PATH, "source.txt"}, 203},
                                   {{Tessik_PATH, "source.txt"}, 203}};
#ifdef Pellix_PATH
  programs.push_back({{Pellix_PATH}, 203});
#endif
#ifdef Helpdump_PATH
  programs.push_back({{Helpdump_PATH, "out.hlp"}, 2});
#endif
  constexpr int kNotLoaded = 127;  // the loader's own exit when it cannot map a library
  for (const Program& program : programs) {
    RunOptions options;
    options.directory = dir.path;
    options.input = "12       Message \"line\".\r\n";
    unsigned long long least = 1ull << 20;
    for (; least < (64ull << 20); least += 64ull << 10) {
      options.address_space_limit = least;
      if (RunProgramWith(program.argv, options).exit_code != kNotLoaded) break;
    }
    int stops = 0;
    for (unsigned long long limit = least - (64ull << 10); limit < least + (3ull << 20); limit += 16ull << 10) {
      options.address_space_limit = limit;
      ProgramResult run = RunProgramWith(program.argv, options);
      EXPECT_EQ(run.signal, 0) << program.argv[0] << " at " << limit;
      if (run.exit_code == kNotLoaded || run.exit_code == 0) continue;
      EXPECT_EQ(run.exit_code, program.stop) << program.argv[0] << " at " << limit;
      if (program.stop == 203) {
        EXPECT_EQ(RuntimeStopCode(run.output), 203) << program.argv[0] << " at " << limit;
      }
      ++stops;
    }
    EXPECT_GT(stops, 0) << program.argv[0] << ": no limit made it run out";
  }
}

TEST(Faults, TessikOutOfMemoryStopsWith203) {
  if (kSanitizerAllocator) {
    GTEST_SKIP() << "the sanitizer reserves far more address space than any limit that "
                    "would make a listing run out";
  }
  Dir dir;
  {
    std::ofstream source(dir / "big.txt", std::ios::binary);
    for (int i = 0; i < 400000; ++i) {
      source << '%' << i % 30000 << "\r\nTitle number " << i << "\r\n";
    }
  }
  RunOptions options;
  options.directory = dir.path;
  // 400,000 nodes of a 39-byte title, a label and a link take more than
  // 16 MB however they are held; the program itself runs in less than 8.
  options.address_space_limit = 16ull << 20;
  ProgramResult run = RunProgramWith({Tessik_PATH, "big.txt"}, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 203);
  EXPECT_EQ(RuntimeStopCode(run.output), 203);
  EXPECT_EQ(run.output.find("Runtime error"), 0u) << "no listing line before the stop";

  // The same source lists in full without the limit, so the limit is what
  // stopped it.
  options.address_space_limit = 0;
  ProgramResult unlimited = RunProgramWith({Tessik_PATH, "big.txt"}, options);
  EXPECT_EQ(unlimited.exit_code, 0);
}

}  // namespace

#endif  // Movrel_PATH && Tessik_PATH
