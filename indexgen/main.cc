// Tessik SOURCE: prints the sorted title listing of a help source.
#include "common/runtime.h"
#include "indexgen/index_generator.h"

int main(int argc, char** argv) {
  StartProgram();
  static IndexRun run;
  run.command_line = ReadCommandLine(argc, argv);
  RunIndexGenerator(run);
}
