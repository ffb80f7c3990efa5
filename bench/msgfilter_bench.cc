// Pellix's hot paths: classifying report lines and writing their records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_support.h"
#include "common/runtime.h"
#include "msgfilter/message_filter.h"
#include "msgfilter/parallel_filter.h"

namespace {

constexpr std::size_t kLines = 200000;

void OpenNullText(TextFile& out) {
  AssignText(out, "/dev/null");
  SetTextBuffer(out, kFilterBuffer);
  OpenTextWrite(out);
  CheckIo();
}

// The whole filter loop as Pellix runs it, on a report stream in memory
// read through the program's buffer: lines taken where they lie in each
// load, the few across loads read on their own.
void BM_FilterLine(benchmark::State& state) {
  const std::string& report = benchsupport::ReportBytes(kLines);
  TextFile in, out;
  AssignTextBytes(in, "report", report);
  SetTextBuffer(in, kFilterBuffer, kFilterInputSlack);
  OpenNullText(out);
  FilterRun run;
  for (auto _ : state) {
    OpenTextRead(in);
    RunFilter(run, in, out);
  }
  CloseText(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_FilterLine)->Unit(benchmark::kMillisecond);

// The filter of a report file by the threads, as Pellix runs it on a file
// given as its standard input: the regions read and classified at once, the
// records written in order. The file is in the page cache after the first
// run, as a report just written is.
void BM_ParallelFilter(benchmark::State& state) {
  const std::string& report = benchsupport::ReportBytes(kLines);
  char path[] = "/tmp/parallel-filter-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, report.data(), report.size()) != static_cast<ssize_t>(report.size())) {
    state.SkipWithError("cannot write the report file");
    return;
  }
  close(fd);
  TextFile in, out;
  AssignText(in, path);
  SetTextBuffer(in, kFilterBuffer, kFilterInputSlack);
  OpenNullText(out);
  ParallelPlan plan;
  for (auto _ : state) {
    OpenTextRead(in);
    if (!RunFilterInParallel(in, out, plan)) state.SkipWithError("the threads did not start");
  }
  CloseText(in);
  CloseText(out);
  std::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_ParallelFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// Record writing alone: one message record per report line's message text.
void BM_SendMessage(benchmark::State& state) {
  std::vector<Text> texts = benchsupport::SplitLines(benchsupport::ReportBytes(kLines), kReportLineCapacity);
  std::size_t bytes = 0;
  for (Text& text : texts) {
    text = SubText(text.View(), kMessageColumn + 1, kMessageWidth);
    bytes += 6u + text.length;
  }
  TextFile out;
  OpenNullText(out);
  for (auto _ : state) {
    std::uint16_t number = 0;
    for (const Text& text : texts) SendMessage(out, ++number, 1, text);
  }
  CloseText(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SendMessage)->Unit(benchmark::kMillisecond);

}  // namespace
