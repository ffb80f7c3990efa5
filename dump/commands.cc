/*
 * Turns a help file back into source, or compares two help files, and gives the exit code. Both
 * commands load their input through one function that has already written its message when it
 * gives nothing, and both check that standard output took everything before the result decides the
 * code.
 */
#include "dump/commands.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "authoring/written_source.h"
#include "common/whole_file.h"
#include "helpfile/diff.h"
#include "helpfile/reader.h"

namespace helpfile {

namespace {

constexpr int kUnreadable = 2;
constexpr int kNotExact = 3;

// A readable, valid help file, or a message on standard error.
std::optional<HelpFile> Load(const std::string& path) {
  std::string bytes;
  std::string error;
  if (!ReadWholeFile(path, kMaxFileSize, bytes, error)) {
    std::cerr << "Helpdump: cannot read " << path << "\n";
    return std::nullopt;
  }
  ParseResult parsed = ParseHelpFile(bytes);
  if (!parsed.file) std::cerr << "Helpdump: " << path << ": broken at " << FormatError(parsed.error) << "\n";
  // The file is a member of a local, which a plain return would copy, so it is moved explicitly.
  return std::move(parsed.file);
}

// Output may wait in the buffer, so a failed write may show only after the flush.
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

}  // namespace

int RunSource(const std::string& path, const std::string& outfile) {
  std::optional<HelpFile> file = Load(path);
  if (!file) return kUnreadable;
  SourceText text = authoring::WriteCheckedSource(*file, outfile.empty() ? BaseName(path) : std::string_view(outfile));
  std::cout << text.source;
  if (!Flushed()) return kUnreadable;
  for (const std::string& problem : text.problems) {
    std::cerr << "Helpdump: " << path << ": not written back exactly: " << problem << "\n";
  }
  return text.problems.empty() ? 0 : kNotExact;
}

int RunDiff(const std::string& a_path, const std::string& b_path) {
  std::optional<HelpFile> a = Load(a_path);
  std::optional<HelpFile> b = Load(b_path);
  // Tested only after both loads, so two unreadable files give two messages.
  if (!a || !b) return kUnreadable;
  Differences found = CompareHelpFiles(*a, *b);
  for (const std::string& line : found.content) std::cout << line << "\n";
  for (const std::string& note : found.notes) std::cout << "note: " << note << "\n";
  if (!Flushed()) return kUnreadable;
  // Notes are printed but do not count as a difference: with notes alone the code is 0.
  return found.content.empty() ? 0 : 1;
}

}  // namespace helpfile
