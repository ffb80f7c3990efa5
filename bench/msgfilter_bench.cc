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

std::size_t Bytes(const std::vector<Text>& lines) {
  std::size_t bytes = 0;
  for (const Text& line : lines) bytes += line.length + 2u;
  return bytes;
}

void BM_FilterLine(benchmark::State& state) {
  std::vector<Text> lines = benchsupport::SplitLines(benchsupport::ReportBytes(kLines), kReportLineCapacity);
  TextFile out;
  OpenNullText(out);
  FilterRun run;
  for (auto _ : state) {
    for (const Text& line : lines) {
      run.line = line;
      FilterLine(run, out);
    }
  }
  CloseText(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes(lines)));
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
