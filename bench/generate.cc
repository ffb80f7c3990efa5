// HelpGen: writes a generated input to standard output.
//
//   HelpGen source  --topics N [--index-lines M] [--outfile NAME] [--seed S]
//   HelpGen titles  --topics N [--plain] [--seed S]
//   HelpGen reports --lines N [--seed S]
//   HelpGen noise   --lines N [--seed S]
//
// The same arguments give the same bytes on every run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/input_gen.h"

namespace {

int Usage() {
  std::fputs(
      "usage: HelpGen source --topics N [--index-lines M] [--outfile NAME] [--seed S]\n"
      "       HelpGen titles --topics N [--plain] [--seed S]\n"
      "       HelpGen reports --lines N [--seed S]\n"
      "       HelpGen noise --lines N [--seed S]\n",
      stderr);
  return 2;
}

// Takes the whole argument or nothing: "12x" stops at the x and fails, and an empty argument fails
// because strtoull leaves `end` at the start.
bool ParseCount(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

struct Arguments {
  std::string mode;
  unsigned long long count = 0;
  // Tells a missing count from a count of 0, which is accepted.
  bool have_count = false;
  // A negative value leaves the number of index lines to GenerateSource, which derives it from the
  // topics.
  long index_lines = -1;
  unsigned long long seed = 1;
  bool plain = false;
  std::string outfile = "bench.hlp";
};

bool ParseArguments(int argc, char** argv, Arguments& args) {
  if (argc < 2) return false;
  args.mode = argv[1];
  // An unknown mode falls to --topics here; main turns it down after parsing.
  const char* count_flag = (args.mode == "reports" || args.mode == "noise") ? "--lines" : "--topics";
  for (int i = 2; i < argc; ++i) {
    std::string flag = argv[i];
    // --plain is the one flag without a value, so it is handled before the next argument is taken.
    if (flag == "--plain" && args.mode == "titles") {
      args.plain = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    unsigned long long number = 0;
    // Tested before ParseCount, since the value of the remaining flags has to be a number.
    if (flag == "--outfile" && args.mode == "source") {
      args.outfile = value;
    } else if (!ParseCount(value, number)) {
      return false;
    } else if (flag == count_flag) {
      args.count = number;
      args.have_count = true;
    } else if (flag == "--index-lines" && args.mode == "source") {
      args.index_lines = static_cast<long>(number);
    } else if (flag == "--seed") {
      args.seed = number;
    } else {
      return false;
    }
  }
  return args.have_count;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!ParseArguments(argc, argv, args)) return Usage();
  inputgen::Output out;
  // With a file set, the generators write their text out in pieces as it grows instead of holding
  // it whole in memory.
  out.file = stdout;
  if (args.mode == "source") {
    inputgen::SourceOptions options;
    options.seed = args.seed;
    options.topics = args.count;
    options.index_lines = args.index_lines;
    options.outfile = args.outfile;
    inputgen::GenerateSource(options, out);
  } else if (args.mode == "titles") {
    inputgen::TitleOptions options;
    options.seed = args.seed;
    options.topics = args.count;
    options.plain = args.plain;
    inputgen::GenerateTitles(options, out);
  } else if (args.mode == "reports") {
    inputgen::ReportOptions options;
    options.seed = args.seed;
    options.lines = args.count;
    inputgen::GenerateReports(options, out);
  } else if (args.mode == "noise") {
    inputgen::NoiseOptions options;
    options.seed = args.seed;
    options.lines = args.count;
    inputgen::GenerateNoise(options, out);
  } else {
    return Usage();
  }
  // The generators return nothing about failed writes, so both are asked here: fflush for the
  // bytes still buffered, ferror for an error that an earlier write left in the stream.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
  return 0;
}
