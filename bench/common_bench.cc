// Line reading: the loop that every tool runs over its whole input.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "common/runtime.h"
#include "common/text_file.h"

namespace {

// Arguments: topics of the source, buffer size, line capacity (Movrel
// 32768/160, Tessik 4096/128).
void BM_ReadTextLine(benchmark::State& state) {
  std::size_t topics = static_cast<std::size_t>(state.range(0));
  const std::string& path = benchsupport::SourceFile(topics);
  TextFile file;
  AssignText(file, path);
  SetTextBuffer(file, static_cast<std::size_t>(state.range(1)));
  int capacity = static_cast<int>(state.range(2));
  Text line;
  std::size_t lines = 0;
  for (auto _ : state) {
    OpenTextRead(file);
    while (!EndOfText(file)) {
      ReadTextLine(file, line, capacity);
      benchmark::DoNotOptimize(line.length);
      ++lines;
    }
  }
  CheckIo();
  CloseText(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * benchsupport::SourceBytes(topics).size()));
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTextLine)->Args({20000, 32768, 160})->Args({20000, 4096, 128})->Unit(benchmark::kMillisecond);

}  // namespace
