#include <string_view>

#include "lint/lint.h"

namespace lint {

namespace {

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

bool ParseArguments(const std::vector<std::string>& args, LintOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool has_value = i + 1 < args.size();
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--width") {
      if (!has_value || !ParseWidth(args[++i], options.checks.width)) {
        error = "--width needs a number of columns from 1 on";
        return false;
      }
    } else if (arg == "--disable") {
      if (!has_value) {
        error = "--disable needs a check name or a list of them, as lf,wide";
        return false;
      }
      if (!AddDisabled(args[++i], options.checks, error)) return false;
    } else if (arg.starts_with("--") && arg.size() > 2) {
      error = "unknown option " + arg;
      return false;
    } else if (options.source.empty()) {
      options.source = arg;
    } else {
      error = "one source at a time";
      return false;
    }
  }
  return true;
}

std::string Usage() {
  return "Usage: Helplint [--width N] [--disable NAME[,NAME...]] [--json] SOURCE\n"
         "       Helplint --list\n"
         "Checks a help source: every report the compiler makes for it, then the author's\n"
         "checks. Exit code 0: nothing reported; 1: something was; 2: it could not run.\n";
}

std::string CheckList() {
  std::string list;
  for (const authoring::CheckInfo& info : authoring::AllChecks()) {
    std::string name = info.name;
    list += name + std::string(name.size() < 11 ? 11 - name.size() : 1, ' ') + info.what + "\n";
  }
  return list;
}

}  // namespace lint
