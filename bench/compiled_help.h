// The help file that the benchmarks of its readers share: the compiler's
// output for the 20,000-topic source, made in memory once per process.
#pragma once

#include <cstddef>
#include <string>

#include "bench/bench_support.h"
#include "compiler/compile.h"

namespace benchsupport {

inline constexpr std::size_t kHelpFileTopics = 20000;

inline const std::string& HelpFileBytes() {
  static const std::string bytes =
      CompileHelpSource({"source", SourceBytes(kHelpFileTopics)}, BinarySink::kMemory).help_file;
  return bytes;
}

}  // namespace benchsupport
