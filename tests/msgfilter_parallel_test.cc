#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/runtime.h"
#include "common/text_file.h"
#include "msgfilter/message_filter.h"
#include "msgfilter/parallel_filter.h"
#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::ToHex;
using testing_support::WriteFile;

constexpr std::size_t kLoad = 64;  // the plain loop's loads, small so that byte 26 leaves it mid-file

struct FilterResult {
  std::string stream;
  std::uint16_t failure = 0;
  off_t position = -1;  // of the input file afterwards
  bool parallel_ran = true;
};

// The report file `input` filtered into `output_path` by the plain loop, or
// by the threads with `plan`.
FilterResult Filter(const std::string& input, const std::string& output_path, const ParallelPlan* plan) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/reports", input);
  TextFile in, out;
  AssignText(in, dir + "/reports");
  SetTextBuffer(in, kLoad, kFilterInputSlack);
  OpenTextRead(in);
  AssignText(out, output_path.empty() ? dir + "/stream" : output_path);
  SetTextBuffer(out, 256);
  OpenTextWrite(out);
  FilterResult run;
  if (plan) {
    run.parallel_ran = RunFilterInParallel(in, out, *plan);
  } else {
    FilterRun state;
    RunFilter(state, in, out);
  }
  CloseText(out);
  run.failure = TakeIoError();
  run.position = lseek(in.fd, 0, SEEK_CUR);
  CloseText(in);
  if (output_path.empty()) run.stream = ReadFile(dir + "/stream");
  return run;
}

// Regions as small as a byte, so that every way a line can meet a region's
// end is met: a CR or CR LF across it, a line through several regions, one
// longer than what is kept of a line past a region, byte 26 in a region and
// in such a line, 0x00 bytes, lone LFs.
TEST(ParallelFilter, GivesThePlainLoopsStreamAndPosition) {
  std::mt19937 random(7);
  const std::string pieces[] = {"12       Message text", "File src.txt", "\r\n", "\r", "\n", " ",
                                "7 x", std::string(300, 'w'), std::string(2500, 'v'), "$1F  hex",
                                "Banner", "\x1a", std::string(1, '\0'), "-3       m", "1 "};
  for (int round = 0; round < 300; ++round) {
    std::string input;
    int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      if (piece == "\x1a" && random() % 4) continue;  // keep the end of the data rare
      input += piece;
    }
    ParallelPlan plan;
    // Regions of a few bytes for short inputs: a region costs a read.
    const std::size_t regions[] = {1, 2, 3, 1 + random() % 40, 100 + random() % 400, 5000};
    std::size_t choice = random() % std::size(regions);
    if (input.size() > 2000) choice = 3 + choice % 3;
    plan.region = regions[choice];
    plan.workers = 1 + static_cast<unsigned>(random() % 4);
    plan.regions_in_flight = 1 + random() % 6;
    FilterResult plain = Filter(input, "", nullptr);
    FilterResult parallel = Filter(input, "", &plan);
    ASSERT_TRUE(parallel.parallel_ran);
    ASSERT_TRUE(parallel.stream == plain.stream)
        << ToHex(input) << "\nregion " << plan.region << ", workers " << plan.workers << "\n"
        << ToHex(parallel.stream) << "\n" << ToHex(plain.stream);
    EXPECT_EQ(parallel.failure, 0);
    EXPECT_EQ(parallel.position, plain.position) << ToHex(input) << "\nregion " << plan.region;
  }
}

// Every region size over inputs where a region's end meets a lone LF, a CR
// LF, CR CR LF, a line longer than what is kept of it, byte 26 in such a
// line or after a line end.
TEST(ParallelFilter, EveryRegionEndGivesThePlainLoopsStream) {
  const std::string inputs[] = {
      "12       Message text\nmore\r\n7 x\nlone\r\n",
      "File a\r\r\n1 b\r\n\r2 c\n\r\n",
      "1 m" + std::string(1500, 'w') + "\n\r\n2 n" + std::string(1100, 'v') + "\r3 o",
      "4 p" + std::string(1200, 'w') + "\x1a" + "5 q\r\n",
      std::string("1 m\r\n\x1a") + "2 n\r\n",
      "6 r\r\n\r\nFile b\r",
  };
  for (const std::string& input : inputs) {
    FilterResult plain = Filter(input, "", nullptr);
    for (std::size_t region = 1; region <= input.size() + 1; region += input.size() > 100 ? 7 : 1) {
      ParallelPlan plan;
      plan.region = region;
      plan.workers = 1 + static_cast<unsigned>(region % 3);
      FilterResult parallel = Filter(input, "", &plan);
      ASSERT_TRUE(parallel.stream == plain.stream) << ToHex(input) << "\nregion " << region;
      EXPECT_EQ(parallel.position, plain.position) << ToHex(input) << "\nregion " << region;
    }
  }
}

TEST(ParallelFilter, AFailedWriteEndsItAsItEndsThePlainLoop) {
  std::string input;
  for (int line = 1; line <= 3000; ++line) input += std::to_string(line) + "        Message\r\n";
  ParallelPlan plan;
  plan.region = 1000;
  FilterResult plain = Filter(input, "/dev/full", nullptr);
  FilterResult parallel = Filter(input, "/dev/full", &plan);
  EXPECT_NE(plain.failure, 0);
  EXPECT_EQ(parallel.failure, plain.failure);
}

TEST(ParallelFilter, PaysOnlyForALargeFileWrittenToNoTerminal) {
  std::string dir = MakeTempDir();
  ParallelPlan plan;
  WriteFile(dir + "/small", std::string(kParallelFilterLeast - 1, 'x'));
  WriteFile(dir + "/large", std::string(kParallelFilterLeast, 'x'));
  TextFile out;
  AssignText(out, dir + "/stream");
  OpenTextWrite(out);
  auto pays = [&](const std::string& name) {
    TextFile in;
    AssignText(in, dir + "/" + name);
    OpenTextRead(in);
    bool answer = ParallelFilterPays(in, out, plan);
    CloseText(in);
    return answer;
  };
  EXPECT_FALSE(pays("small"));
  if (sysconf(_SC_NPROCESSORS_ONLN) >= 3) {
    EXPECT_TRUE(pays("large"));
  }
  // A pipe is read as it comes.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  TextFile piped;
  AssignText(piped, "/proc/self/fd/" + std::to_string(ends[0]));
  OpenTextRead(piped);
  EXPECT_FALSE(ParallelFilterPays(piped, out, plan));
  CloseText(piped);
  close(ends[0]);
  close(ends[1]);
  CloseText(out);
  EXPECT_EQ(TakeIoError(), 0);
}

}  // namespace
