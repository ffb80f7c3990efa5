/*
 * Exercises the runtime layer: the pending I/O error code, the ways a program is stopped, binary
 * files and command line words. File operations record a failure instead of returning it;
 * TakeIoError hands the code over and clears it, while CheckIo ends the program with it. The
 * pending code is shared by the whole process, so tests that provoke a failure take it before they
 * finish. Stops are run in a child process, whose output is read back from a file.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>

#include "common/binary_file.h"
#include "common/command_line.h"
#include "common/runtime.h"
#include "common/text_file.h"
#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;

using testing_support::RuntimeStopCode;

// "Runtime error NNN at SSSS:OOOO." CR LF
constexpr std::size_t kStopLineLength = 33;

// Death tests run the statement in a child; its standard output goes to
// `path` so that the parent can read what the child wrote.
void RedirectStandardOutput(const std::string& path) {
  // Descriptor 1 keeps the file open after fd is closed. This has to run before the child writes
  // anything, or that output would miss the file.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  close(fd);
}

TEST(RuntimeErrorStop, LineComesAfterBufferedOutputAndGivesTheExitCode) {
  std::string out = MakeTempDir() + "/stdout";
  // The stop line goes to standard output, while EXPECT_EXIT matches standard error, so the
  // pattern is left empty and the text is checked from the file.
  EXPECT_EXIT(
      {
        RedirectStandardOutput(out);
        StartProgram();
        WriteText(StandardOutput(), "before");
        EndTextLine(StandardOutput());
        RecordIoError(2);
        CheckIo();
      },
      testing::ExitedWithCode(2), "");
  std::string written = ReadFile(out);
  // Six letters with CR LF make 8 bytes, and the stop line of 33 bytes must be all that follows.
  ASSERT_EQ(written.substr(0, 8), "before\r\n");
  EXPECT_EQ(RuntimeStopCode(written.substr(8)), 2) << written;
  EXPECT_EQ(written.size(), 8 + kStopLineLength) << "nothing but the stop line after the output";
}

TEST(RuntimeErrorStop, ExhaustedMemoryStopsWith203) {
  std::string out = MakeTempDir() + "/stdout";
  // A request of 2 to the power 60 bytes cannot be met, so operator new calls the handler. The
  // volatile size and the store into the block keep the compiler from dropping the allocation.
  EXPECT_EXIT(
      {
        RedirectStandardOutput(out);
        StartProgram();
#ifdef TEST_SANITIZER_ALLOCATOR
        // The sanitizer's allocator aborts instead of calling the handler;
        // call the installed handler as operator new would.
        std::get_new_handler()();
#else
        volatile std::size_t huge = static_cast<std::size_t>(1) << 60;
        char* block = new char[huge];
        block[0] = 1;
#endif
      },
      testing::ExitedWithCode(203), "");
  std::string written = ReadFile(out);
  EXPECT_EQ(RuntimeStopCode(written), 203) << written;
  EXPECT_EQ(written.size(), kStopLineLength) << written;
}

TEST(RuntimeErrorStop, PendingCodeStaysUntilTaken) {
  EXPECT_FALSE(IoErrorPending());
  RecordIoError(5);
  RecordIoError(2);
  EXPECT_EQ(TakeIoError(), 5) << "the first failure is the one that counts";
  EXPECT_EQ(TakeIoError(), 0);
  CheckIo();  // nothing pending: returns
}

TEST(Interrupt, EndsWith255AndFlushesWithoutErrorLine) {
  std::string out = MakeTempDir() + "/stdout";
  // The text has no line end and is not flushed by the child, so it reaches the file only if the
  // interrupt writes out the buffer.
  EXPECT_EXIT(
      {
        RedirectStandardOutput(out);
        StartProgram();
        WriteText(StandardOutput(), "partial");
        raise(SIGINT);
      },
      testing::ExitedWithCode(255), "");
  EXPECT_EQ(ReadFile(out), "partial");
}

TEST(BinaryFile, BufferedWritesSeeksAndPositions) {
  std::string path = MakeTempDir() + "/out.bin";
  BinaryFile file;
  AssignBinary(file, path);
  CreateBinaryFile(file);
  ASSERT_EQ(TakeIoError(), 0);
  WriteBlock(file, "abcdef", 6);
  EXPECT_EQ(FilePosition(file), 6);
  // Going back to 2 replaces cd by XY and leaves the position at 4, not at the end. The seek to 6
  // is therefore needed before gh can be appended.
  SeekFile(file, 2);
  WriteBlock(file, "XY", 2);
  EXPECT_EQ(FilePosition(file), 4);
  SeekFile(file, 6);
  WriteBlock(file, "gh", 2);
  CloseBinaryFile(file);
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(ReadFile(path), "abXYefgh");
}

TEST(BinaryFile, FullDiskIsReportedAsDiskFull) {
  BinaryFile file;
  // This device opens normally and refuses each write for lack of space, so the error shows only
  // once the bytes are flushed.
  AssignBinary(file, "/dev/full");
  CreateBinaryFile(file);
  ASSERT_EQ(TakeIoError(), 0);
  WriteBlock(file, "abc", 3);
  FlushBinaryFile(file);
  EXPECT_EQ(TakeIoError(), kDiskFull);
  CloseBinaryFile(file);
  // Closing may record a failure again; it is taken so that no later test finds it pending.
  TakeIoError();
}

TEST(BinaryFile, RunTimeStopLeavesWhatWasWritten) {
  std::string path = MakeTempDir() + "/out.bin";
  std::string out = MakeTempDir() + "/stdout";
  // The child neither flushes nor closes the binary file before the stop, yet its four bytes must
  // be there afterwards.
  EXPECT_EXIT(
      {
        RedirectStandardOutput(out);
        StartProgram();
        static BinaryFile file;
        AssignBinary(file, path);
        CreateBinaryFile(file);
        WriteBlock(file, "kept", 4);
        RecordIoError(3);
        CheckIo();
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadFile(path), "kept");
}

TEST(CommandLine, WordsAsHandedOver) {
  char program[] = "prog", first[] = "a.txt", empty[] = "", second[] = "\"a b\"";
  char* argv[] = {program, first, empty, second};
  CommandLine line = ReadCommandLine(4, argv);
  // The program name is not counted and the empty word is dropped, so the quoted word becomes
  // number 2 with its quotes kept. A number past the last word gives empty text.
  EXPECT_EQ(ArgCount(line), 2);
  EXPECT_EQ(ArgText(line, 1), "a.txt");
  EXPECT_EQ(ArgText(line, 2), "\"a b\"");
  EXPECT_EQ(ArgText(line, 3), "");
}

}  // namespace
