// The command line of every program that is not one of the three the IDE
// runs, over the C library's getopt_long: options and operands in any
// order, "--" ends the options, "--name=value" and "--name value" alike,
// long names may be shortened while they stay unambiguous. --help (-h) and
// --version are every program's own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kToolUsageExit = 2;

struct ToolOption {
  const char* name;              // the long name, without "--"
  bool takes_value = false;
  char short_name = 0;           // 0: none
};

struct ToolCommand {
  const char* program;           // "Helpdump"
  const char* usage;             // the short usage: "Usage: ..." lines, each ending in '\n'
  const char* help;              // what --help shows after the usage
  std::span<const ToolOption> options;  // beside --help and --version
};

struct ToolArguments {
  struct Given {
    std::string name;
    std::string value;
  };
  std::vector<Given> options;         // in the order given
  std::vector<std::string> operands;  // in the order given
  bool help = false;
  bool version = false;

  bool Has(std::string_view name) const;
  /// The value given last for `name`; nothing when it was not given.
  std::optional<std::string> Value(std::string_view name) const;
};

/// Cuts the words after the program name into options and operands; false
/// with `error` naming the word ("unknown option --x", "option --topic
/// needs a value", "option --watch takes no value", "option --s is
/// ambiguous").
bool ParseToolArguments(std::span<const ToolOption> options, const std::vector<std::string>& words,
                        ToolArguments& arguments, std::string& error);

/// The start of a program's main: parses argv, answers --help (the usage and
/// the help on standard output) and --version, and reports a usage error.
/// Gives the exit code when the program is done, nothing when it goes on.
std::optional<int> ReadToolCommandLine(const ToolCommand& command, int argc, char** argv,
                                       ToolArguments& arguments);

/// "PROGRAM: problem" and the short usage on standard error; gives 2.
int ToolUsageError(const ToolCommand& command, std::string_view problem);

/// --help's text on standard output; gives 0, or 2 when it cannot be written.
int PrintToolHelp(const ToolCommand& command);
/// "PROGRAM VERSION" on standard output; gives 0, or 2 when it cannot be written.
int PrintToolVersion(const char* program);
