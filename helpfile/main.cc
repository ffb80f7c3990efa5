// Helpdump FILE: checks a help file and lists what it holds; --source,
// --diff and --help are in commands.h.
// Exit code 0: valid, the dump is on standard output. 1: the file is broken,
// the first fault and its offset are on standard output. 2: no file name,
// the file cannot be read, the output cannot be written, or memory ran out.
#include <cstdio>
#include <iostream>
#include <string>

#include "common/tool_start.h"
#include "helpfile/commands.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

namespace {

int Broken(const char* path, const helpfile::ParseError& error) {
  std::cout << path << ": broken at " << helpfile::FormatError(error) << "\n";
  return 1;
}

int Dump(const char* path, const std::string& bytes) {
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  if (!scanned.file) return Broken(path, scanned.error);
  helpfile::DumpTitles titles = helpfile::ReadDumpTitles(bytes, *scanned.file);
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
  if (argc != 2) {
    std::cerr << "Usage: Helpdump FILE\n";
    return 2;
  }
  std::string bytes;
  if (!helpfile::ReadHelpFileBytes(argv[1], bytes)) {
    std::cerr << "Helpdump: cannot read " << argv[1] << "\n";
    return 2;
  }
  int code = Dump(argv[1], bytes);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "Helpdump: cannot write the output\n";
    return 2;
  }
  return code;
}
