// Helpunit: Pascal units' interfaces and doc comments as a help source in
// Movrel's language. One struct holds a run: its options, the files it
// read, what the reader found and reported, and the help sources written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/tool_options.h"
#include "pascal/model.h"
#include "pascal/preprocessor.h"
#include "unitdoc/help_source.h"

namespace unitdoc {

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;  // a unit could not be read whole

struct UnitOptions {
  std::vector<std::string> units;
  std::vector<std::string> include_dirs;
  std::vector<std::pair<std::string, std::string>> defines;  // -D NAME[=VALUE]
  pascal::Mode mode = pascal::Mode::kFpc;
  bool predefined = true;
  bool private_members = false;
  std::string output;   // -o FILE; empty: standard output
  std::string outfile;  // --outfile NAME for %OUTFILE
};

/// Helpunit's options on the shared command line; --help shows its usage.
extern const ToolCommand kCommand;

/// The options and units of a parsed command line; false with `error` set
/// (a -D without a name, an unknown --mode, no unit).
bool TakeArguments(const ToolArguments& args, UnitOptions& options, std::string& error);

/// One report about a unit, in Movrel's form once formatted.
struct UnitReport {
  std::string file;
  std::uint32_t line = 0;
  std::string message;
  bool error = true;  // false for a warning (an unknown tag)
};

struct UnitRun {
  UnitOptions options;
  PartLimits limits = HelpFileLimits();
  std::map<std::string, std::string> files;  // every file read, by path; the tokens are views into them
  std::vector<pascal::Unit> units;
  std::vector<UnitReport> reports;
  std::uint32_t parse_failures = 0, unevaluated = 0;
  std::vector<HelpPart> parts;
  int exit_code = kDone;
};

/// Reads the file at `path` into `bytes`; false when there is none.
using ReadFile = std::function<bool(const std::string& path, std::string& bytes)>;

/// Reads every unit (through `read_file`, which tests may replace), and
/// writes the help sources into run.parts.
void RunUnits(UnitRun& run, const ReadFile& read_file);

/// The reports as Movrel writes them: a "File NAME" line before the reports
/// of each file, then per report its line number in 8 columns, the message
/// and the source line quoted.
std::string FormatReports(const UnitRun& run);

/// The symbols a run starts with: the compiler's (unless --no-predefined)
/// and the -D ones.
pascal::Symbols StartSymbols(const UnitOptions& options);

}  // namespace unitdoc
