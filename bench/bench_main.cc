// The benchmarks' own main: program output is silenced before any runs, so
// that report lines never land in the results table.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "common/runtime.h"

int main(int argc, char** argv) {
  StartProgram();
  benchsupport::QuietStandardOutput();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
