// What the benchmarks share: generated inputs, made once per process and
// kept in a temporary directory, and a quiet standard output.
#pragma once

#include <string>
#include <vector>

#include "common/text.h"

namespace benchsupport {

/// A help source of `topics` topics (default index), as a file; its path.
const std::string& SourceFile(std::size_t topics);
/// The bytes of that file.
const std::string& SourceBytes(std::size_t topics);
/// A Movrel report stream of `lines` lines, as bytes.
const std::string& ReportBytes(std::size_t lines);
/// `topics` title lines as Tessik would read them after a label line.
const std::vector<std::string>& Titles(std::size_t topics);

/// The CR LF lines of `bytes`, each cut to `capacity`.
std::vector<Text> SplitLines(const std::string& bytes, int capacity);

/// Report lines and other program output go to /dev/null from now on, so
/// that they do not mix with the benchmark's table.
void QuietStandardOutput();

/// A path in the benchmark's temporary directory.
std::string TempPath(const std::string& name);

}  // namespace benchsupport
