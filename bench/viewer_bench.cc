// Helpview's paths on a large help file: opening it (the records checked,
// no topic decoded), showing one topic as following a link does, and a
// search that finds nothing, which reads every topic.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/compiled_help.h"
#include "viewer/document.h"
#include "viewer/search.h"
#include "helpfile/help_window.h"
#include "viewer/topic_layout.h"

namespace {

constexpr std::size_t kTopics = benchsupport::kHelpFileTopics;
using benchsupport::HelpFileBytes;

viewer::Document Opened() {
  viewer::Document doc;
  std::string error;
  if (!viewer::OpenDocument(HelpFileBytes(), doc, error)) std::abort();
  return doc;
}

void BM_ViewerOpen(benchmark::State& state) {
  const std::string& bytes = HelpFileBytes();
  for (auto _ : state) {
    viewer::Document doc;
    std::string error;
    bool ok = viewer::OpenDocument(bytes, doc, error);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ViewerOpen)->Unit(benchmark::kMillisecond);

void BM_ViewerShowTopic(benchmark::State& state) {
  viewer::Document doc = Opened();
  std::size_t topic = 0;
  for (auto _ : state) {
    viewer::TopicRecord text;
    std::string error;
    viewer::ReadTopic(doc, topic, text, error);
    viewer::TopicLayout layout = viewer::LayoutTopic(topic, text, helpfile::TextWidth(helpfile::kIdeScreenWidth));
    benchmark::DoNotOptimize(layout.rows.data());
    topic = (topic + 7919) % kTopics;  // a different topic each time
  }
}
BENCHMARK(BM_ViewerShowTopic)->Unit(benchmark::kMicrosecond);

void BM_ViewerSearchEveryTopic(benchmark::State& state) {
  viewer::Document doc = Opened();
  for (auto _ : state) {
    std::optional<viewer::Hit> hit = viewer::SearchTopics(doc, "no such text here", {}, helpfile::TextWidth(helpfile::kIdeScreenWidth));
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * HelpFileBytes().size()));
}
BENCHMARK(BM_ViewerSearchEveryTopic)->Unit(benchmark::kMillisecond);

}  // namespace
