// Helpdump FILE: checks a help file and lists what it holds.
// Exit code 0: valid, the dump is on standard output. 1: the file is broken,
// the first fault and its offset are on standard output. 2: no file name,
// or the file cannot be read.
#include <cstdio>
#include <iostream>
#include <string>

#include "helpfile/dump.h"
#include "helpfile/reader.h"

namespace {

// A directory opens like a file on some systems; reading it then fails,
// which the error flag catches.
bool ReadWholeFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: Helpdump FILE\n";
    return 2;
  }
  std::string bytes;
  if (!ReadWholeFile(argv[1], bytes)) {
    std::cerr << "Helpdump: cannot read " << argv[1] << "\n";
    return 2;
  }
  helpfile::ParseResult result = helpfile::ParseHelpFile(bytes);
  int code = 0;
  if (result.file) {
    std::cout << argv[1] << "\n" << helpfile::DumpHelpFile(*result.file);
  } else {
    std::cout << argv[1] << ": broken at " << helpfile::FormatError(result.error) << "\n";
    code = 1;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "Helpdump: cannot write the output\n";
    return 2;
  }
  return code;
}
