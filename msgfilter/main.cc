// Pellix: the compiler's report lines on standard input, the IDE's
// message-pipe stream on standard output. Always ends with exit code 0.
#include "common/runtime.h"
#include "msgfilter/message_filter.h"

int main() {
  StartProgram();
  static FilterRun run;
  SetTextBuffer(StandardInput(), kFilterBuffer, kFilterInputSlack);
  SetTextBuffer(StandardOutput(), kFilterBuffer);
  RunFilter(run, StandardInput(), StandardOutput());
  EndProgram(0);
}
