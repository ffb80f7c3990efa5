// Helplint: the compiler's reports for a source and the author's checks,
// written as Movrel writes its report (so that Pellix and every editor
// matcher take it unchanged) or as one JSON array.
#pragma once

#include <string>
#include <vector>

#include "authoring/analysis.h"
#include "common/tool_options.h"

namespace lint {

inline constexpr int kClean = 0;     // nothing was reported
inline constexpr int kReported = 1;  // a report or a finding
inline constexpr int kCannotRun = 2; // no source, an unreadable source, a bad command line

struct LintOptions {
  std::string source;  // empty: none was given
  bool json = false;
  bool list = false;
  authoring::CheckOptions checks;
};

/// Helplint's command line: its usage, help and options.
extern const ToolCommand kCommand;

/// Takes the options and the source from the command line; false with
/// `error` set when they are not Helplint's.
bool TakeArguments(const ToolArguments& args, LintOptions& options, std::string& error);

/// The state of one run: what it read, found and writes.
struct LintRun {
  LintOptions options;
  bool readable = false;
  authoring::Analysis analysis;  // the source's bytes, outline and findings
  std::string output;  // the report or the JSON array
  int exit_code = kClean;
};

/// Reads the source, outlines and checks it, and writes the output.
void RunLint(LintRun& run);

/// The report in Movrel's form: banner, empty line, file line, the
/// compiler's report lines (without the one about its output file), then
/// one line per finding.
std::string FormatReport(const LintRun& run);
/// The same reports and findings as one JSON array.
std::string FormatJson(const LintRun& run);

/// The list of checks for --list.
std::string CheckList();

}  // namespace lint
