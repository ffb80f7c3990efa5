/*
 * Starts the command-line compiler: one run object takes the command line, whose first word may be
 * answered on the spot, and then goes through the compilation.
 */
#include "common/runtime.h"
#include "compiler/compiler.h"

namespace {

constexpr char kHelp[] =
    "Usage: Movrel SOURCE\n"
    "       Movrel -- SOURCE      (a source whose name starts with a dash)\n"
    "Compiles the help source SOURCE into the help file that its first line names\n"
    "(%OUTFILE NAME). Every finding is a report line on standard output; a second\n"
    "word on the command line is not read.\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  StartProgram();
  static CompilerRun run;
  run.command_line = ReadCommandLine(argc, argv);
  AnswerFirstWord(run.command_line, "Movrel", kHelp);
  // main has no return statement, so coming back from here gives exit code 0.
  RunCompiler(run);
}
