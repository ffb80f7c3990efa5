/*
 * Turns a command line into options and operands by driving getopt_long, and answers help, version
 * and usage errors. The numbering that builds getopt_long's table also turns its codes back into
 * long names, for results and error texts. ReadToolCommandLine parses everything first and only
 * then chooses between usage error, help, version and going on. The scan lives in getopt's
 * process-wide variables, so one parse must end before another starts.
 */
#include "common/tool_options.h"

#include <getopt.h>

#include <cstdio>
#include <string>

#include "common/version.h"

namespace {

constexpr int kFirstLongOnly = 256;  // getopt_long's code of a long option without a short one
// 254 lies below the codes counted up from 256, so no long-only option can share it.
constexpr int kVersionCode = kFirstLongOnly - 2;

struct OptionTable {
  std::vector<option> longs;
  std::string shorts;
};

// A long-only option is coded by its position: the one at index 3 gets 259. NameOf relies on the
// same order.
int CodeOf(std::span<const ToolOption> options, std::size_t at) {
  return options[at].short_name != 0 ? options[at].short_name
                                     : kFirstLongOnly + static_cast<int>(at);
}

OptionTable MakeTable(std::span<const ToolOption> options) {
  OptionTable table;
  // "-": operands come back in place, whatever POSIXLY_CORRECT says;
  // ":": a missing value is told apart from an unknown option.
  table.shorts = "-:h";
  for (std::size_t at = 0; at < options.size(); ++at) {
    const ToolOption& o = options[at];
    table.longs.push_back({o.name, o.takes_value ? required_argument : no_argument, nullptr,
                           CodeOf(options, at)});
    if (o.short_name != 0) {
      table.shorts += o.short_name;
      if (o.takes_value) table.shorts += ':';
    }
  }
  table.longs.push_back({"help", no_argument, nullptr, 'h'});
  table.longs.push_back({"version", no_argument, nullptr, kVersionCode});
  // getopt_long finds the end of the table by this all-zero entry.
  table.longs.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// The option's name as the user meets it: "--topic", or "-x" for a short
// option that is unknown.
std::string NameOf(std::span<const ToolOption> options, int code) {
  if (code == 'h') return "--help";
  if (code == kVersionCode) return "--version";
  for (std::size_t at = 0; at < options.size(); ++at) {
    if (CodeOf(options, at) == code) return std::string("--") + options[at].name;
  }
  return std::string("-") + static_cast<char>(code);
}

bool IsKnown(std::span<const ToolOption> options, int code) {
  return NameOf(options, code).starts_with("--");
}

// A long option getopt_long did not take: unknown, or the start of more
// than one name.
std::string UnknownLong(const OptionTable& table, std::string_view word) {
  // For "--topic=x" the "=" is at 7, so 5 characters are kept; without one the huge count is cut
  // at the word's end.
  std::string_view name = word.substr(2, word.find('=') - 2);
  int starts = 0;
  for (const option& o : table.longs) {
    if (o.name != nullptr && std::string_view(o.name).starts_with(name)) ++starts;
  }
  if (starts > 1) return "option --" + std::string(name) + " is ambiguous";
  return "unknown option --" + std::string(name);
}

}  // namespace

bool ToolArguments::Has(std::string_view name) const {
  for (const Given& given : options) {
    if (given.name == name) return true;
  }
  return false;
}

// An option given without a value yields an empty string, not nothing.
std::optional<std::string> ToolArguments::Value(std::string_view name) const {
  std::optional<std::string> value;
  for (const Given& given : options) {
    if (given.name == name) value = given.value;
  }
  return value;
}

// Results are appended, and after a failure `arguments` still holds what came before the bad word.
bool ParseToolArguments(std::span<const ToolOption> options, const std::vector<std::string>& words,
                        ToolArguments& arguments, std::string& error) {
  OptionTable table = MakeTable(options);
  std::string program = "program";
  std::vector<char*> argv = {program.data()};
  // getopt_long wants writable char pointers, and optarg points into these copies, so they must
  // stay unchanged during the scan.
  std::vector<std::string> copies = words;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;

  opterr = 0;
  optind = 0;  // a fresh scan, every time
  int code = 0;
  while ((code = getopt_long(argc, argv.data(), table.shorts.c_str(), table.longs.data(),
                             nullptr)) != -1) {
    if (code == 1) {
      arguments.operands.emplace_back(optarg);
    } else if (code == ':') {
      error = "option " + NameOf(options, optopt) + " needs a value";
      return false;
    } else if (code == '?') {
      // For a long name it cannot match, getopt_long leaves optopt 0 and has already stepped past
      // the word.
      if (optopt == 0) {
        error = UnknownLong(table, argv[optind - 1]);
      } else if (optopt == 'h' || optopt == kVersionCode || IsKnown(options, optopt)) {
        error = "option " + NameOf(options, optopt) + " takes no value";
      } else {
        error = "unknown option " + NameOf(options, optopt);
      }
      return false;
    } else if (code == 'h') {
      arguments.help = true;
    } else if (code == kVersionCode) {
      arguments.version = true;
    } else {
      // Recorded under the long name, so Has and Value find it when the short form was typed too.
      std::string name = NameOf(options, code).substr(2);
      arguments.options.push_back({name, optarg != nullptr ? optarg : ""});
    }
  }
  // Only words after "--" are left here: in "a -- -b", "a" came as code 1 and "-b" is added now.
  for (int at = optind; at < argc; ++at) arguments.operands.emplace_back(argv[at]);
  return true;
}

std::optional<int> ReadToolCommandLine(const ToolCommand& command, int argc, char** argv,
                                       ToolArguments& arguments) {
  std::string error;
  if (!ParseToolArguments(command.options, std::vector<std::string>(argv + 1, argv + argc),
                          arguments, error)) {
    return ToolUsageError(command, error);
  }
  // Help wins over version, but a usage error anywhere on the line wins over both.
  if (arguments.help) return PrintToolHelp(command);
  if (arguments.version) return PrintToolVersion(command.program);
  return std::nullopt;
}

int ToolUsageError(const ToolCommand& command, std::string_view problem) {
  // A string_view need not end in NUL, hence the explicit length.
  std::fprintf(stderr, "%s: %.*s\n%s", command.program, static_cast<int>(problem.size()),
               problem.data(), command.usage);
  return kToolUsageExit;
}

namespace {

int Written(const char* program) {
  // Output may sit in the buffer until flushed, so a full disk can show only now; ferror also
  // catches an earlier failed write.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: cannot write the output\n", program);
  return kToolUsageExit;
}

}  // namespace

int PrintToolHelp(const ToolCommand& command) {
  std::fputs(command.usage, stdout);
  std::fputs(command.help, stdout);
  return Written(command.program);
}

int PrintToolVersion(const char* program) {
  std::printf("%s %s\n", program, kHelpToolsVersion);
  return Written(program);
}
