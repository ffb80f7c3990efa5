// Helphtml's work on a 20,000-topic help file: the pages alone, and the whole
// site written to a folder (bound by making 20,000 files).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_support.h"
#include "bench/compiled_help.h"
#include "helpfile/reader.h"
#include "html/pages.h"
#include "html/site.h"

namespace {

using benchsupport::HelpFileBytes;

// Every topic decoded and shown as its page and its search entry.
void BM_TopicPages(benchmark::State& state) {
  const std::string& bytes = HelpFileBytes();
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  const helpfile::HelpFile& file = *scanned.file;
  html::PageChars chars = html::MakePageChars(codepage::CodePage::k437);
  html::SiteText site;
  site.chars = &chars;
  site.name = "Help";
  site.topics = file.topics.size();
  std::size_t written = 0;
  for (auto _ : state) {
    std::string page, search;
    for (std::size_t t = 0; t < file.topics.size(); ++t) {
      helpfile::TopicResult topic = helpfile::DecodeTopic(bytes, file, t);
      page.clear();
      helpfile::TopicText text = helpfile::MakeTopicText(topic.text->lines, file.topics[t].keywords);
      html::AppendTopicPage(page, site, t, text);
      html::AppendSearchEntry(search, site, text);
      written += page.size();
    }
    benchmark::DoNotOptimize(search.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["page_bytes"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TopicPages)->Unit(benchmark::kMillisecond);

// The whole run into a new folder; the folder is removed outside the timing.
void BM_WriteSite(benchmark::State& state) {
  std::string help = benchsupport::TempPath("site-input.hlp");
  {
    std::FILE* out = std::fopen(help.c_str(), "wb");
    std::fwrite(HelpFileBytes().data(), 1, HelpFileBytes().size(), out);
    std::fclose(out);
  }
  std::string site = benchsupport::TempPath("site");
  for (auto _ : state) {
    html::HtmlRun run;
    run.options.file = help;
    run.options.outdir = site;
    if (html::RunHelphtml(run) != 0) state.SkipWithError(run.error.c_str());
    state.PauseTiming();
    std::filesystem::remove_all(site);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * HelpFileBytes().size()));
}
BENCHMARK(BM_WriteSite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
