// Tessik's hot path: adding every title to the listing and sorting it.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "indexgen/index_generator.h"

namespace {

void BM_Listing(benchmark::State& state) {
  const std::vector<std::string>& titles = benchsupport::Titles(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (const std::string& title : titles) bytes += title.size();
  for (auto _ : state) {
    auto listing = std::make_unique<TitleListing>();
    std::uint16_t label = 0;
    for (const std::string& title : titles) AddTitle(*listing, title, ++label);
    SortListing(*listing);
    benchmark::DoNotOptimize(listing->titles.data());
    state.PauseTiming();
    listing.reset();  // the listing is never given back in a real run
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Listing)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
