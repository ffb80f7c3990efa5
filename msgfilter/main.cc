// Pellix: the compiler's report lines on standard input, the IDE's
// message-pipe stream on standard output. Always ends with exit code 0.
#include "common/command_line.h"
#include "common/runtime.h"
#include "msgfilter/message_filter.h"

namespace {

constexpr char kHelp[] =
    "Usage: Movrel SOURCE | Pellix\n"
    "Reads Movrel's report lines on standard input and writes them on standard\n"
    "output as the IDE's message-pipe stream. Words on the command line other than\n"
    "these two are not read.\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  StartProgram();
  CommandLine words = ReadCommandLine(argc, argv);
  AnswerFirstWord(words, "Pellix", kHelp);
  static FilterRun run;
  SetTextBuffer(StandardInput(), kFilterBuffer, kFilterInputSlack);
  SetTextBuffer(StandardOutput(), kFilterBuffer);
  RunFilter(run, StandardInput(), StandardOutput());
  EndProgram(0);
}
