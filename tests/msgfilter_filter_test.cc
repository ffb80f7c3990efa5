#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/runtime.h"
#include "common/text_file.h"
#include "line_rules.h"
#include "msgfilter/message_filter.h"
#include "test_support.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::ToHex;

// The stream RunFilter writes for `input`, read through a buffer of
// `buffer` bytes and written through one of `out_buffer` bytes.
std::string Filtered(const std::string& input, std::size_t buffer, std::size_t out_buffer) {
  TextFile in, out;
  AssignTextBytes(in, "report", input);
  SetTextBuffer(in, buffer);
  OpenTextRead(in);
  std::string path = MakeTempDir() + "/stream";
  AssignText(out, path);
  SetTextBuffer(out, out_buffer);
  OpenTextWrite(out);
  FilterRun run;
  RunFilter(run, in, out);
  CloseText(out);
  EXPECT_EQ(TakeIoError(), 0);
  return ReadFile(path);
}

// The same stream with each line of the plain line split classified alone.
std::string LineByLine(const std::string& input) {
  std::string path = MakeTempDir() + "/stream";
  TextFile out;
  AssignText(out, path);
  OpenTextWrite(out);
  FilterRun run;
  SendHandshake(out);
  for (const std::string& line : line_rules::SplitLines(input, kReportLineCapacity)) {
    StoreText(run.line, kReportLineCapacity, line);
    FilterLine(run, out);
  }
  SendEnd(out);
  CloseText(out);
  return ReadFile(path);
}

// Lines taken where they lie in each load must give what the line reader
// gives: lines across loads, CR LF split by a load, lines past the capacity,
// byte 26, messages near the end of the buffer; records written where the
// output buffer has no room for a whole message block, some room, or much.
TEST(RunFilter, LoadedLinesGiveWhatEachLineReadAloneGives) {
  std::mt19937 random(99);
  const std::string pieces[] = {"12       Message text", "File src.txt", "\r\n", "\r", "\n", " ",
                                "7 x",   std::string(300, 'w'), "$1F  hex", "Banner", "\x1a", "-3       m"};
  for (int round = 0; round < 400; ++round) {
    std::string input;
    int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      if (piece == "\x1a" && random() % 4) continue;  // keep the end of the data rare
      input += piece;
    }
    std::size_t buffer = random() % 3 ? 1 + random() % 64 : 4096;
    const std::size_t out_buffers[] = {kReportRecordRoom - 1, kReportRecordRoom + random() % 200, 4096};
    std::size_t out_buffer = out_buffers[random() % std::size(out_buffers)];
    ASSERT_EQ(ToHex(Filtered(input, buffer, out_buffer)), ToHex(LineByLine(input)))
        << ToHex(input) << " buffer " << buffer << ", output buffer " << out_buffer;
  }
}

}  // namespace
