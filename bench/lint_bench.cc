// Helplint's work on the 20,000-topic source: the compiler's passes alone
// (with no help file kept), the outline (the same passes taking notes) and
// the checks. Helplint must stay within 1.5 times Movrel's time
// (compare.sh times the two programs).
#include <benchmark/benchmark.h>

#include "authoring/checks.h"
#include "authoring/outline.h"
#include "bench/bench_support.h"
#include "compiler/compile.h"

namespace {

constexpr std::size_t kTopics = 20000;

void SetBytes(benchmark::State& state, const std::string& bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_CompileNothingKept(benchmark::State& state) {
  const std::string& bytes = benchsupport::SourceBytes(kTopics);
  for (auto _ : state) {
    CompileResult result = CompileHelpSource({"source", bytes}, BinarySink::kNothing);
    benchmark::DoNotOptimize(result.reports.size());
  }
  SetBytes(state, bytes);
}
BENCHMARK(BM_CompileNothingKept)->Unit(benchmark::kMillisecond);

void BM_ReadOutline(benchmark::State& state) {
  const std::string& bytes = benchsupport::SourceBytes(kTopics);
  for (auto _ : state) {
    authoring::Outline outline = authoring::ReadOutline(bytes, "source");
    benchmark::DoNotOptimize(outline.refs.size());
  }
  SetBytes(state, bytes);
}
BENCHMARK(BM_ReadOutline)->Unit(benchmark::kMillisecond);

void BM_RunChecks(benchmark::State& state) {
  const std::string& bytes = benchsupport::SourceBytes(kTopics);
  authoring::Outline outline = authoring::ReadOutline(bytes, "source");
  for (auto _ : state) {
    std::vector<authoring::Finding> found = authoring::RunChecks(bytes, outline, {});
    benchmark::DoNotOptimize(found.size());
  }
  SetBytes(state, bytes);
}
BENCHMARK(BM_RunChecks)->Unit(benchmark::kMillisecond);

}  // namespace
