// Small helpers shared by the fuzz targets: files in memory that the tools
// open by name, and a hard stop that libFuzzer reports as a finding.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/line_rules.h"

namespace fuzz_support {

// A file in memory with a name that open() accepts, so the tools' own file
// layer reads and writes it as it would a file on disk.
struct MemoryFile {
  int fd = -1;
  std::string path;
};

inline MemoryFile MakeMemoryFile(const char* label) {
  MemoryFile file;
  file.fd = memfd_create(label, 0);
  if (file.fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  file.path = "/proc/self/fd/" + std::to_string(file.fd);
  return file;
}

inline void Fill(const MemoryFile& file, std::string_view bytes) {
  if (ftruncate(file.fd, 0) != 0 || pwrite(file.fd, bytes.data(), bytes.size(), 0) !=
                                         static_cast<ssize_t>(bytes.size())) {
    std::perror("memory file");
    std::abort();
  }
}

inline std::string Contents(const MemoryFile& file) {
  std::string bytes;
  char chunk[65536];
  off_t at = 0;
  for (;;) {
    ssize_t got = pread(file.fd, chunk, sizeof chunk, at);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    at += got;
  }
  return bytes;
}

// A broken property: say which, show the bytes involved, and abort so that
// libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, std::string_view expected = {},
                              std::string_view actual = {}) {
  std::fprintf(stderr, "PROPERTY BROKEN: %s\n", what);
  auto show = [](const char* name, std::string_view bytes) {
    if (bytes.empty()) return;
    std::fprintf(stderr, "%s (%zu bytes):", name, bytes.size());
    for (std::size_t i = 0; i < bytes.size() && i < 512; ++i) {
      std::fprintf(stderr, " %02X", static_cast<unsigned char>(bytes[i]));
    }
    std::fprintf(stderr, "\n");
  };
  show("expected", expected);
  show("actual", actual);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// The line rules read plainly, for the targets that compare with them.
using line_rules::SplitLines;

inline std::string_view AsText(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
