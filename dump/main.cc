// Helpdump [--strict] FILE: checks a help file and lists what it holds;
// --strict also refuses codes that differ from what the compiler writes.
// --source and --diff are in commands.h.
// Exit code 0: valid, the dump is on standard output. 1: the file is broken,
// the first fault and its offset are on standard output. 2: a wrong command
// line, the file cannot be read, the output cannot be written, or memory
// ran out.
#include <cstdio>
#include <iostream>
#include <string>

#include "common/tool_options.h"
#include "common/tool_start.h"
#include "common/whole_file.h"
#include "dump/commands.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

namespace {

constexpr char kUsage[] =
    "Usage: Helpdump [--strict] FILE\n"
    "       Helpdump --source [--outfile NAME] FILE\n"
    "       Helpdump --diff A B\n";

constexpr char kHelp[] =
    "Checks the help file FILE and lists what it holds (exit 0), or names its first\n"
    "fault and where it stands (exit 1).\n"
    "  --strict        also refuse codes that differ from what Movrel writes\n"
    "  --source        write a help source that compiles to the same content\n"
    "  --outfile NAME  the help file that source names on its first line\n"
    "                  (default: FILE's own name)\n"
    "  --diff          compare the help files A and B by content (exit 1: they differ)\n"
    "  -h, --help      this text\n"
    "  --version       the program's version\n";

constexpr ToolOption kOptions[] = {
    {"strict"}, {"source"}, {"outfile", true}, {"diff"}};

constexpr ToolCommand kCommand = {"Helpdump", kUsage, kHelp, kOptions};

int Broken(const std::string& path, const helpfile::ParseError& error) {
  std::cout << path << ": broken at " << helpfile::FormatError(error) << "\n";
  return 1;
}

int Dump(const std::string& path, const std::string& bytes, bool strict) {
  helpfile::ParseResult scanned = helpfile::ScanHelpFile(bytes);
  if (!scanned.file) return Broken(path, scanned.error);
  helpfile::DumpTitles titles = helpfile::ReadDumpTitles(bytes, *scanned.file, strict);
  if (titles.error) return Broken(path, *titles.error);
  std::cout << path << "\n";
  helpfile::WriteDump(bytes, *scanned.file, titles.titles, std::cout);
  return 0;
}

int CheckAndDump(const std::string& path, bool strict) {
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

// The problem with a command line whose words are all known, or nothing.
const char* Misfit(const ToolArguments& args) {
  bool source = args.Has("source"), diff = args.Has("diff");
  std::size_t files = args.operands.size();
  if (source && diff) return "--source and --diff do not go together";
  if (args.Has("strict") && (source || diff)) return "--strict goes with the plain check only";
  if (args.Has("outfile") && !source) return "--outfile goes with --source";
  if (args.Value("outfile") == "") return "--outfile needs a file name";
  if (diff) return files == 2 ? nullptr : "--diff compares two help files, A and B";
  if (files == 0) return "no help file named";
  return files == 1 ? nullptr : "one help file at a time";
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpdump");
  std::ios::sync_with_stdio(false);
  ToolArguments args;
  if (std::optional<int> done = ReadToolCommandLine(kCommand, argc, argv, args)) return *done;
  if (const char* problem = Misfit(args)) return ToolUsageError(kCommand, problem);
  const std::vector<std::string>& files = args.operands;
  if (args.Has("diff")) return helpfile::RunDiff(files[0], files[1]);
  if (args.Has("source")) return helpfile::RunSource(files[0], args.Value("outfile").value_or(""));
  return CheckAndDump(files[0], args.Has("strict"));
}
