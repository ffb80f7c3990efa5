// Pellix's hot paths: classifying report lines and writing their records.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "common/runtime.h"
#include "msgfilter/message_filter.h"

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
