// Helplint SOURCE: the compiler's reports and the author's checks for a
// help source, without writing a help file.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/tool_start.h"
#include "lint/lint.h"

int main(int argc, char** argv) {
  StartTool("Helplint");
  lint::LintRun run;
  std::string error;
  if (!lint::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), run.options, error)) {
    std::cerr << "Helplint: " << error << "\n" << lint::Usage();
    return lint::kCannotRun;
  }
  if (run.options.help || run.options.list) {
    std::cout << (run.options.help ? lint::Usage() : lint::CheckList());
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
