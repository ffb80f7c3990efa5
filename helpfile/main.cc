// Helpdump [--strict] FILE: checks a help file and lists what it holds;
// --strict also refuses codes that differ from what the compiler writes.
// --source, --diff and --help are in commands.h.
// Exit code 0: valid, the dump is on standard output. 1: the file is broken,
// the first fault and its offset are on standard output. 2: no file name,
// the file cannot be read, the output cannot be written, or memory ran out.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "common/tool_start.h"
#include "common/whole_file.h"
#include "helpfile/commands.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

namespace {

int Broken(const char* path, const helpfile::ParseError& error) {
  std::cout << path << ": broken at " << helpfile::FormatError(error) << "\n";
  return 1;
}

int Dump(const char* path, const std::string& bytes, bool strict) {
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  if (!scanned.file) return Broken(path, scanned.error);
  helpfile::DumpTitles titles = helpfile::ReadDumpTitles(bytes, *scanned.file, strict);
  if (titles.error) return Broken(path, *titles.error);
  std::cout << path << "\n";
  helpfile::WriteDump(bytes, *scanned.file, titles.titles, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpdump");
  std::ios::sync_with_stdio(false);
  if (int code = helpfile::RunHelpdumpCommand(argc, argv); code >= 0) return code;
  bool strict = argc == 3 && std::string_view(argv[1]) == "--strict";
  if (argc != 2 + strict) {
    std::cerr << "Usage: Helpdump [--strict] FILE\n";
    return 2;
  }
  const char* path = argv[argc - 1];
  std::string bytes;
  // Reading stops past the longest help file, so that a device or an
  // endless pipe ends as a file the reader finds too long.
  std::string error;
  if (!ReadWholeFile(path, helpfile::kMaxFileSize, bytes, error)) {
    std::cerr << "Helpdump: cannot read " << path << "\n";
    return 2;
  }
  int code = Dump(path, bytes, strict);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "Helpdump: cannot write the output\n";
    return 2;
  }
  return code;
}
