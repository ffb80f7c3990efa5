// Helplint SOURCE: the compiler's reports and the author's checks for a
// help source, without writing a help file.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "common/tool_options.h"
#include "common/tool_start.h"
#include "lint/lint.h"

int main(int argc, char** argv) {
  StartTool("Helplint");
  ToolArguments args;
  if (std::optional<int> done = ReadToolCommandLine(lint::kCommand, argc, argv, args)) {
    return *done;
  }
  lint::LintRun run;
  std::string error;
  if (!lint::TakeArguments(args, run.options, error)) {
    return ToolUsageError(lint::kCommand, error);
  }
  if (run.options.list) {
    std::cout << lint::CheckList();
    std::cout.flush();
    return std::cout ? lint::kClean : lint::kCannotRun;
  }
  lint::RunLint(run);
  std::fwrite(run.output.data(), 1, run.output.size(), stdout);
  if (std::fflush(stdout) != 0) {
    std::cerr << "Helplint: cannot write the report\n";
    return lint::kCannotRun;
  }
  // The outline of a large source takes a while to give back, and the
  // system takes it all at once.
  std::_Exit(run.exit_code);
}
