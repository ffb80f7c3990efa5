// Large, realistic inputs for measuring the tools, made from a seed so that
// every run of a benchmark sees the same bytes.
//
//   help source: %OUTFILE line, a description, numbered topics of prose with
//     runs (indented code, rules, aligned tables), cross references to
//     existing labels, a few comment lines, an index section, %END
//   title source: what Tessik reads, label and title lines up to %INDEX
//   report stream: what Movrel writes and Pellix reads
//   noise: all of these mixed with odd bytes, for comparing two builds
// Lines end with CR LF, as the tools expect of a source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace inputgen {

// Generated text collects here; with a file set it goes out in large pieces
// so that a big input never has to be held whole.
struct Output {
  std::string text;
  std::FILE* file = nullptr;
};
void FlushOutput(Output& out);

struct SourceOptions {
  std::uint64_t seed = 1;
  std::size_t topics = 1000;
  // Index lines; negative: a quarter of the topics, kept within the size
  // that one index record can hold.
  long index_lines = -1;
  std::string outfile = "bench.hlp";
};

struct TitleOptions {
  std::uint64_t seed = 1;
  std::size_t topics = 1000;
  bool plain = false;  // only the title lines, LF-ended, as `sort` is given them
};

// Lines of every kind the tools read, mixed at random with odd bytes (lone
// CR and LF, TAB, NUL, byte 26 near the end, bytes above 127), for checking
// that two builds give the same output; not meant to be a useful source.
struct NoiseOptions {
  std::uint64_t seed = 1;
  std::size_t lines = 1000;
};

struct ReportOptions {
  std::uint64_t seed = 1;
  std::size_t lines = 1000;
};

void GenerateSource(const SourceOptions& options, Output& out);
void GenerateTitles(const TitleOptions& options, Output& out);
void GenerateReports(const ReportOptions& options, Output& out);
void GenerateNoise(const NoiseOptions& options, Output& out);

// The title line of topic `topic` in a source made with `seed`; both modes
// use it, and so do the cross references that lead to the topic.
std::string TopicTitle(std::uint64_t seed, std::size_t topic);

}  // namespace inputgen
