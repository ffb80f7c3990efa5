/*
 * Makes each benchmark input the first time it is asked for and keeps it until the process ends,
 * so that repeated benchmarks share one copy. The caches are static maps keyed by size; their
 * nodes do not move, so a reference handed out stays valid while other sizes are added. Files go
 * into one temporary directory, made on first use.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/input_gen.h"
#include "common/text_file.h"

namespace benchsupport {

namespace {

constexpr std::uint64_t kSeed = 1;

// Removed with everything in it when the process ends normally.
struct TempDirectory {
  std::string path;
  TempDirectory() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/helpbench.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path = made;
  }
  ~TempDirectory() { std::filesystem::remove_all(path); }
};

const std::string& TempDir() {
  static const TempDirectory dir;
  return dir.path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // fclose is part of the test because buffered bytes may fail to be written only then.
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace

std::string TempPath(const std::string& name) {
  return TempDir() + "/" + name;
}

const std::string& SourceBytes(std::size_t topics) {
  static std::map<std::size_t, std::string> made;
  // try_emplace puts in an empty value only for a new key, so `added` is true once per size and
  // the bytes are made then.
  auto [at, added] = made.try_emplace(topics);
  if (added) {
    inputgen::SourceOptions options;
    options.seed = kSeed;
    options.topics = topics;
    options.outfile = TempPath("bench.hlp");
    inputgen::Output out;
    inputgen::GenerateSource(options, out);
    at->second = std::move(out.text);
  }
  return at->second;
}

const std::string& SourceFile(std::size_t topics) {
  static std::map<std::size_t, std::string> made;
  auto [at, added] = made.try_emplace(topics);
  if (added) {
    at->second = TempPath("source" + std::to_string(topics) + ".txt");
    WriteFile(at->second, SourceBytes(topics));
  }
  return at->second;
}

const std::string& ReportBytes(std::size_t lines) {
  static std::map<std::size_t, std::string> made;
  auto [at, added] = made.try_emplace(lines);
  if (added) {
    inputgen::ReportOptions options;
    options.seed = kSeed;
    options.lines = lines;
    inputgen::Output out;
    inputgen::GenerateReports(options, out);
    at->second = std::move(out.text);
  }
  return at->second;
}

const std::vector<std::string>& Titles(std::size_t topics) {
  static std::map<std::size_t, std::vector<std::string>> made;
  auto [at, added] = made.try_emplace(topics);
  if (added) {
    at->second.reserve(topics);
    for (std::size_t t = 0; t < topics; ++t) at->second.push_back(inputgen::TopicTitle(kSeed, t));
  }
  return at->second;
}

std::vector<Text> SplitLines(const std::string& bytes, int capacity) {
  std::vector<Text> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // The last line may lack its CR LF: for A, CR LF, B the lines are bytes 0 to 1 and 3 to 4,
    // then start becomes 6 and the loop ends.
    if (end == std::string::npos) end = bytes.size();
    Text line;
    StoreText(line, capacity, std::string_view(bytes).substr(start, end - start));
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

void QuietStandardOutput() {
  TextFile& out = StandardOutput();
  // Flushed before the descriptor changes, so that text already buffered still goes to the old
  // one.
  FlushText(out);
  int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) {
    std::perror("/dev/null");
    std::exit(1);
  }
  out.fd = null_fd;
  out.flush_after_write = false;
  out.character_device = true;
}

}  // namespace benchsupport
