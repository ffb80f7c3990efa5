#include "common/runtime.h"
#include "compiler/compiler.h"

int main(int argc, char** argv) {
  StartProgram();
  static CompilerRun run;
  run.command_line = ReadCommandLine(argc, argv);
  RunCompiler(run);
}
