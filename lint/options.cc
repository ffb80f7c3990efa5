/*
 * Turns Helplint's parsed command line into the options of a run, and builds the text for --list.
 * The command table tells the shared tool code which options exist; TakeArguments then goes
 * through those given, in order, with helpers that check the width and the check names. The first
 * bad value ends the walk with `error` set, and what was taken before it stays in the options.
 */
#include <string_view>

#include "lint/lint.h"

namespace lint {

namespace {

// Six digits at most keep the value within 32 bits (999999). Signs, blanks and zero are refused,
// and `width` changes only on success; "077" gives 77.
bool ParseWidth(std::string_view text, std::uint32_t& width) {
  if (text.empty() || text.size() > 6) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0) return false;
  width = value;
  return true;
}

// Names before an unknown one stay disabled when this fails. An empty piece, as after a closing
// comma, is looked up like any other name.
bool AddDisabled(std::string_view list, authoring::CheckOptions& checks, std::string& error) {
  while (true) {
    std::size_t comma = list.find(',');
    std::string name(list.substr(0, comma));
    if (!authoring::IsCheck(name)) {
      error = "no check is named \"" + name + "\" (Helplint --list shows them)";
      return false;
    }
    checks.disabled.insert(name);
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

namespace {

constexpr char kUsage[] =
    "Usage: Helplint [--width N] [--disable NAME[,NAME...]] [--json] SOURCE\n"
    "       Helplint --list\n";

constexpr char kHelp[] =
    "Checks a help source: every report the compiler makes for it, then the author's\n"
    "checks. Exit code 0: nothing reported; 1: something was; 2: it could not run.\n"
    "  --width N           columns of text in the help window (default 77)\n"
    "  --disable NAME,...  leave these checks out (--list names them)\n"
    "  --json              the reports and findings as one JSON array\n"
    "  --list              list the checks, and end\n"
    "  -h, --help          this text\n"
    "  --version           the program's version\n";

// `true` marks an option that takes a value. The names must match those TakeArguments compares.
constexpr ToolOption kOptions[] = {{"width", true}, {"disable", true}, {"json"}, {"list"}};

}  // namespace

const ToolCommand kCommand = {"Helplint", kUsage, kHelp, kOptions};

bool TakeArguments(const ToolArguments& args, LintOptions& options, std::string& error) {
  for (const ToolArguments::Given& given : args.options) {
    if (given.name == "json") {
      options.json = true;
    } else if (given.name == "list") {
      options.list = true;
    } else if (given.name == "width" && !ParseWidth(given.value, options.checks.width)) {
      error = "--width needs a number of columns from 1 on";
      return false;
    } else if (given.name == "disable" && !AddDisabled(given.value, options.checks, error)) {
      return false;
    }
  }
  if (args.operands.size() > 1) {
    error = "one source at a time";
    return false;
  }
  // No operand is no error here: --list needs none, and otherwise the empty source is reported by
  // the run.
  if (!args.operands.empty()) options.source = args.operands[0];
  return true;
}

std::string CheckList() {
  std::string list;
  for (const authoring::CheckInfo& info : authoring::AllChecks()) {
    // Pads names to 11 columns so that the descriptions line up: a name of 6 characters gets 5
    // blanks. One of 11 or more still gets a single blank.
    std::string name = info.name;
    list += name + std::string(name.size() < 11 ? 11 - name.size() : 1, ' ') + info.what + "\n";
  }
  return list;
}

}  // namespace lint
