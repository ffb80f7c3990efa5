/*
 * Defines Helpunit's command line: its usage and help texts, its option table, and the step that
 * turns parsed arguments into a UnitOptions. The shared command line reader works from kCommand,
 * which ties the texts and the table together, and TakeArguments then goes through what was given
 * in order. Values are checked here as far as a symbol's name, a known mode and the presence of a
 * unit; whether files exist shows later, when they are read.
 */
#include <string_view>

#include "unitdoc/run.h"

namespace unitdoc {

namespace {

constexpr char kUsage[] =
    "Usage: Helpunit [-o FILE] [--outfile NAME] [-I DIR] [-D NAME[=VALUE]] [--mode MODE]\n"
    "                [--no-predefined] [--private] UNIT.pas...\n";

constexpr char kHelp[] =
    "Writes the interfaces and doc comments of Pascal units as a help source for Movrel.\n"
    "Exit code 0: written; 1: a unit could not be read whole (see the report); 2: usage.\n"
    "\n"
    "  -o, --output FILE     write the help source to FILE (parts: FILE-2 ...), not\n"
    "                        standard output\n"
    "  --outfile NAME        the help file its %OUTFILE line names (default: FILE's\n"
    "                        name as .hlp)\n"
    "  -I, --include DIR     look for include files in DIR too (repeatable)\n"
    "  -D, --define NAME[=VALUE]  define a symbol (repeatable)\n"
    "  --mode MODE           the dialect to start in: fpc, objfpc, delphi or tp\n"
    "                        (default fpc)\n"
    "  --no-predefined       start without the compiler's predefined symbols\n"
    "  --private             also document private and protected members\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n";

// The flag tells whether an option takes a value. A name added here also needs a branch in
// TakeArguments, which passes over names it doesn't know without an error, and a line in kHelp.
constexpr ToolOption kOptions[] = {
    {"output", true, 'o'}, {"outfile", true},       {"include", true, 'I'}, {"define", true, 'D'},
    {"mode", true},        {"no-predefined", false}, {"private", false}};

bool AddDefine(const std::string& given, UnitOptions& options, std::string& error) {
  // The cut is at the first equals sign: "A=B=C" defines A as "B=C", "A" defines it as an empty
  // string, and "=B" is refused.
  std::size_t eq = given.find('=');
  if (given.empty() || eq == 0) {
    error = "-D needs a symbol's name, as -D NAME or -D NAME=VALUE";
    return false;
  }
  options.defines.push_back(
      {given.substr(0, eq), eq == std::string::npos ? "" : given.substr(eq + 1)});
  return true;
}

}  // namespace

// The extern declaration in run.h gives this constant external linkage; a const at namespace scope
// would otherwise be local to this file and main.cc could not link to it.
const ToolCommand kCommand = {"Helpunit", kUsage, kHelp, kOptions};

bool TakeArguments(const ToolArguments& args, UnitOptions& options, std::string& error) {
  for (const ToolArguments::Given& given : args.options) {
    std::string_view name = given.name;
    if (name == "output") {
      options.output = given.value;
    } else if (name == "outfile") {
      options.outfile = given.value;
    } else if (name == "include") {
      // Include folders and symbols add up in the order given, while a repeated -o, --outfile or
      // --mode replaces the earlier value.
      options.include_dirs.push_back(given.value);
    } else if (name == "define" && !AddDefine(given.value, options, error)) {
      return false;
    } else if (name == "mode" && !pascal::ParseMode(given.value, options.mode)) {
      error = "--mode takes fpc, objfpc, delphi or tp, not " + given.value;
      return false;
    } else if (name == "no-predefined") {
      options.predefined = false;
    } else if (name == "private") {
      options.private_members = true;
    }
  }
  options.units = args.operands;
  if (options.units.empty()) {
    error = "no unit given";
    return false;
  }
  return true;
}

}  // namespace unitdoc
