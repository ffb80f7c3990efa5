/*
 * Picks a handler by argv[1] that prints the usage, writes a help file back as source, or compares
 * two files. The handlers check their argument count first, then get their files through Load,
 * which reports its own failures. Results go to standard output and messages to standard error, so
 * redirected output holds only the result. Flushed must run before the exit code is chosen, since
 * a failed write overrides the outcome.
 */
#include "helpfile/commands.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "common/whole_file.h"
#include "helpfile/diff.h"
#include "helpfile/reader.h"
#include "helpfile/to_source.h"

namespace helpfile {

namespace {

// Also the code for wrong arguments and failed output, which leaves 1 free for --diff to mean that
// the contents differ.
constexpr int kUnreadable = 2;
constexpr int kNotExact = 3;

constexpr const char* kUsage =
    "Usage: Helpdump [--strict] FILE       check a help file and list what it holds;\n"
    "                                      --strict: also its codes against the compiler's\n"
    "       Helpdump --source [--outfile NAME] FILE\n"
    "                                      write a help source that compiles to the same content\n"
    "       Helpdump --diff A B            compare two help files by content\n"
    "       Helpdump --help                this text\n";

int Usage(std::ostream& out, int code) {
  out << kUsage;
  return code;
}

// A readable, valid help file, or a message on standard error.
std::optional<HelpFile> Load(const char* path) {
  std::string bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxFileSize, bytes, error)) {
    std::cerr << "Helpdump: cannot read " << path << "\n";
    return std::nullopt;
  }
  ParseResult parsed = ParseHelpFile(bytes);
  if (!parsed.file) std::cerr << "Helpdump: " << path << ": broken at " << FormatError(parsed.error) << "\n";
  // Returning a member would copy the whole file, so the move is spelled out.
  return std::move(parsed.file);
}

// Forces buffered bytes out now, so that a full disk shows while the exit code can still change;
// an earlier write error stays set in the stream and is caught too.
bool Flushed() {
  std::cout.flush();
  if (std::cout) return true;
  std::cerr << "Helpdump: cannot write the output\n";
  return false;
}

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int RunSource(int argc, char** argv) {
  const char* outfile = nullptr;
  int at = 2;
  // With --outfile as the last argument there is no name to take, so it is treated as FILE.
  if (at + 1 < argc && std::strcmp(argv[at], "--outfile") == 0) {
    outfile = argv[at + 1];
    at += 2;
  }
  // Exactly one argument must remain: "--source --outfile N F" has argc 5 and leaves at on 4.
  if (at + 1 != argc) return Usage(std::cerr, kUnreadable);
  const char* path = argv[at];
  std::optional<HelpFile> file = Load(path);
  if (!file) return kUnreadable;
  SourceText text = WriteSource(*file, outfile ? std::string_view(outfile) : BaseName(path));
  std::cout << text.source;
  if (!Flushed()) return kUnreadable;
  for (const std::string& problem : text.problems) {
    std::cerr << "Helpdump: " << path << ": not written back exactly: " << problem << "\n";
  }
  return text.problems.empty() ? 0 : kNotExact;
}

int RunDiff(int argc, char** argv) {
  if (argc != 4) return Usage(std::cerr, kUnreadable);
  // Both files are loaded before either is tested, so one run reports the errors of both.
  std::optional<HelpFile> a = Load(argv[2]);
  std::optional<HelpFile> b = Load(argv[3]);
  if (!a || !b) return kUnreadable;
  Differences found = CompareHelpFiles(*a, *b);
  for (const std::string& line : found.content) std::cout << line << "\n";
  for (const std::string& note : found.notes) std::cout << "note: " << note << "\n";
  if (!Flushed()) return kUnreadable;
  // Notes do not count: files that differ only in notes give 0.
  return found.content.empty() ? 0 : 1;
}

}  // namespace

int RunHelpdumpCommand(int argc, char** argv) {
  if (argc < 2) return -1;
  std::string_view command = argv[1];
  if (command == "--help" || command == "-h") return Usage(std::cout, 0);
  if (command == "--source") return RunSource(argc, argv);
  if (command == "--diff") return RunDiff(argc, argv);
  return -1;
}

}  // namespace helpfile
