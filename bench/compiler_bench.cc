// Movrel's hot paths: the pre-scan, the index list, topic encoding, the
// tables and the whole second pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "common/runtime.h"
#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "compiler/index_list.h"
#include "compiler/layout.h"
#include "compiler/prescan.h"

namespace {

constexpr std::size_t kTopics = 20000;

// A run with the source open after its first line, as OpenFiles leaves it.
std::unique_ptr<CompilerRun> OpenRun(std::size_t topics) {
  auto run = std::make_unique<CompilerRun>();
  AssignText(run->source, benchsupport::SourceFile(topics));
  SetTextBuffer(run->source, kSourceBuffer);
  OpenTextRead(run->source);
  CheckIo();
  ReadLine(*run);
  return run;
}

std::unique_ptr<CompilerRun> PreScannedRun(std::size_t topics) {
  std::unique_ptr<CompilerRun> run = OpenRun(topics);
  PreScan(*run);
  return run;
}

void OpenNullOutput(CompilerRun& run) {
  AssignBinary(run.output, "/dev/null");
  CreateBinaryFile(run.output);
  CheckIo();
}

void BM_PreScan(benchmark::State& state) {
  std::size_t topics = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<CompilerRun> run = OpenRun(topics);
  for (auto _ : state) {
    bool seen = PreScan(*run);
    benchmark::DoNotOptimize(seen);
    ReadLine(*run);  // the %OUTFILE line, as before the first pass
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * benchsupport::SourceBytes(topics).size()));
}
BENCHMARK(BM_PreScan)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The index lines of the source, inserted into an empty list in reading
// order and then put in list order.
void BM_IndexList(benchmark::State& state) {
  std::unique_ptr<CompilerRun> run = PreScannedRun(kTopics);
  std::vector<IndexEntry> lines(run->index.begin(), run->index.end());
  std::size_t bytes = 0;
  for (const IndexEntry& entry : lines) bytes += entry.keyword_length;
  for (auto _ : state) {
    IndexList list;
    for (const IndexEntry& entry : lines) InsertIndexEntry(list, entry.label, Keyword(run->index_keywords, entry));
    PutIndexInOrder(list);
    benchmark::DoNotOptimize(list.entries.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["entries"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_IndexList)->Unit(benchmark::kMillisecond);

// Topic text lines as pass 2 sees them: not empty, not a command.
std::vector<Text> TopicLines(const std::string& source) {
  std::vector<Text> lines;
  bool in_topics = false;
  for (const Text& line : benchsupport::SplitLines(source, kLineCapacity)) {
    std::string_view text = line.View();
    if (text.starts_with("%INDEX")) break;
    if (text.starts_with("%")) {
      in_topics = text.size() > 1 && text[1] >= '0' && text[1] <= '9';
      continue;
    }
    if (in_topics && !text.empty()) lines.push_back(line);
  }
  return lines;
}

void BM_EncodeTopicLine(benchmark::State& state) {
  std::unique_ptr<CompilerRun> run = PreScannedRun(kTopics);
  PrepareEncoder(*run);
  std::vector<Text> lines = TopicLines(benchsupport::SourceBytes(kTopics));
  std::size_t bytes = 0;
  for (const Text& line : lines) bytes += line.length;
  for (auto _ : state) {
    for (const Text& line : lines) {
      run->line = line;
      EncodeTopicLine(*run);
      if (run->code_count > 16000) {
        run->code_count = 0;
        run->keywords.clear();
      }
    }
    benchmark::DoNotOptimize(run->nibbles.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeTopicLine)->Unit(benchmark::kMillisecond);

// WriteTables: the context reservation, the front-coded index and the
// description; the bytes counted are the index body's.
void BM_WriteTables(benchmark::State& state) {
  std::unique_ptr<CompilerRun> run = PreScannedRun(kTopics);
  std::size_t body = IndexBodySize(*run);
  for (auto _ : state) {
    OpenNullOutput(*run);
    WriteTables(*run);
    CloseBinaryFile(run->output);
    CheckIo();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body));
  state.counters["entries"] = static_cast<double>(run->index.size());
}
BENCHMARK(BM_WriteTables)->Unit(benchmark::kMicrosecond);

// The whole second pass: reading, encoding and writing every topic.
void BM_EncodeTopics(benchmark::State& state) {
  std::size_t topics = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<CompilerRun> run = PreScannedRun(topics);
  for (auto _ : state) {
    OpenNullOutput(*run);
    WriteFileHead(*run);
    WriteTables(*run);
    run->topics_written = 0;
    StartTopicPass(*run);
    while (EncodeNextTopic(*run)) WriteTopic(*run);
    FixContextTable(*run);
    CloseBinaryFile(run->output);
    CheckIo();
    OpenTextRead(run->source);
    CheckIo();
    run->line_counter = 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * benchsupport::SourceBytes(topics).size()));
}
BENCHMARK(BM_EncodeTopics)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
