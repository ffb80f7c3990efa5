// Tessik's hot path: linking each title into the sorted listing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "indexgen/index_generator.h"

namespace {

void BM_InsertItem(benchmark::State& state) {
  const std::vector<std::string>& titles = benchsupport::Titles(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (const std::string& title : titles) bytes += title.size();
  for (auto _ : state) {
    auto run = std::make_unique<IndexRun>();
    std::uint16_t label = 0;
    for (const std::string& title : titles) {
      StoreText(run->line, kTitleLineCapacity, title);
      run->num = ++label;
      InsertItem(*run);
    }
    LinkListing(run->list);
    benchmark::DoNotOptimize(run->list.first);
    state.PauseTiming();
    run.reset();  // the listing is never given back in a real run
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_InsertItem)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
