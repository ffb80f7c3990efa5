// Helpunit [options] UNIT.pas...: Pascal units' interfaces as a help source.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "common/tool_options.h"
#include "common/tool_start.h"
#include "unitdoc/run.h"

namespace {

// `bytes` is set just on success, so a failed read leaves the caller's string as it was. The test
// is on `in` and not on `content`: an empty file sets failbit on `content` when nothing is
// inserted, yet it counts as read, with no bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  bytes = content.str();
  return true;
}

// The stream is closed before its state is tested, since buffered bytes may reach the disk no
// sooner than that and a full disk would show up there.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpunit");
  ToolArguments args;
  if (std::optional<int> done = ReadToolCommandLine(unitdoc::kCommand, argc, argv, args)) {
    return *done;
  }
  unitdoc::UnitRun run;
  std::string error;
  if (!unitdoc::TakeArguments(args, run.options, error)) {
    return ToolUsageError(unitdoc::kCommand, error);
  }
  unitdoc::RunUnits(run, ReadWholeFile);
  std::string reports = unitdoc::FormatReports(run);
  if (run.options.output.empty()) {
    // Further parts take their names from the -o name, so without one a source of several parts
    // has nowhere to go and nothing of it is written.
    if (run.parts.size() > 1) {
      std::cerr << reports << "Helpunit: the documentation needs " << run.parts.size()
                << " help files; name the first with -o NAME.txt\n";
      return unitdoc::kRefused;
    }
    // Standard output carries the help source here, so the reports go to standard error and a
    // redirected source stays free of them.
    std::fwrite(run.parts[0].source.data(), 1, run.parts[0].source.size(), stdout);
    std::cerr << reports;
    if (std::fflush(stdout) != 0) {
      std::cerr << "Helpunit: cannot write the help source\n";
      return unitdoc::kRefused;
    }
    return run.exit_code;
  }
  std::vector<std::string> names = unitdoc::PartNames(run.options.output, run.parts.size());
  for (std::size_t i = 0; i < run.parts.size(); ++i) {
    // The first failure ends the run; parts written before it stay on disk.
    if (!WriteWholeFile(names[i], run.parts[i].source)) {
      std::cerr << reports << "Helpunit: cannot write " << names[i] << "\n";
      return unitdoc::kRefused;
    }
  }
  std::fwrite(reports.data(), 1, reports.size(), stdout);
  std::fflush(stdout);
  return run.exit_code;
}
