// The help file reader on a 20,000-topic file: the scan that readers open a
// file with, the full parse that decodes every topic, and Helpdump's dump
// written topic by topic.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

#include "bench/bench_support.h"
#include "bench/compiled_help.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

namespace {

using benchsupport::HelpFileBytes;

// Counts what is written and keeps none of it.
struct CountingBuffer : std::streambuf {
  // Grows over the iterations of a run; BM_Dump divides it by their number at the end.
  std::size_t count = 0;
  // Returning n says that the whole piece was taken; a smaller count would put the ostream in a
  // failed state.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  // No put area is set, so a character written singly comes here.
  int overflow(int c) override {
    ++count;
    return c;
  }
};

void BM_ScanHelpFile(benchmark::State& state) {
  // The first call compiles the source, so it is made before the timed loop.
  const std::string& bytes = HelpFileBytes();
  for (auto _ : state) {
    helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
    if (!scanned.file) state.SkipWithError("the compiled file does not scan");
    benchmark::DoNotOptimize(scanned.file->topics.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanHelpFile)->Unit(benchmark::kMillisecond);

void BM_ParseHelpFile(benchmark::State& state) {
  const std::string& bytes = HelpFileBytes();
  for (auto _ : state) {
    helpfile::ParseResult parsed = helpfile::ParseHelpFile(bytes);
    if (!parsed.file) state.SkipWithError("the compiled file does not parse");
    benchmark::DoNotOptimize(parsed.file->topics.data());
  }
  // The rate counts the help file's bytes as stored, not the text decoded from them, so it can be
  // compared with the scan's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseHelpFile)->Unit(benchmark::kMillisecond);

void BM_Dump(benchmark::State& state) {
  const std::string& bytes = HelpFileBytes();
  // Scanned once outside the loop: an iteration covers reading the titles and writing the dump.
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  CountingBuffer counted;
  std::ostream out(&counted);
  for (auto _ : state) {
    // The benchmark's argument, 0 or 1, becomes the last parameter, so the two runs time the same
    // dump with that switch off and on.
    helpfile::DumpTitles titles = helpfile::ReadDumpTitles(bytes, *scanned.file, state.range(0) != 0);
    if (titles.error) state.SkipWithError("the compiled file does not decode");
    helpfile::WriteDump(bytes, *scanned.file, titles.titles, out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["dump_bytes"] =
      benchmark::Counter(static_cast<double>(counted.count) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Dump)->ArgName("strict")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
