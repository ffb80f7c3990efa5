// Tessik SOURCE: prints the sorted title listing of a help source.
#include "common/runtime.h"
#include "indexgen/index_generator.h"

namespace {

constexpr char kHelp[] =
    "Usage: Tessik SOURCE\n"
    "       Tessik -- SOURCE      (a source whose name starts with a dash)\n"
    "Prints one line for each topic of the help source SOURCE, its title and its\n"
    "label, sorted by title: the lines for the source's index section. A second\n"
    "word on the command line is not read.\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  StartProgram();
  // Static storage keeps the run alive until the program ends: RunIndexGenerator takes it by
  // reference and does not return, so main needs no return statement.
  static IndexRun run;
  run.command_line = ReadCommandLine(argc, argv);
  // Comes before the run, which would otherwise take the first word as the source's name.
  AnswerFirstWord(run.command_line, "Tessik", kHelp);
  RunIndexGenerator(run);
}
