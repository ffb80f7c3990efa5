// Pellix: the compiler's report lines on standard input, the IDE's
// message-pipe stream on standard output. Always ends with exit code 0.
#include "common/runtime.h"
#include "msgfilter/message_filter.h"
#include "msgfilter/parallel_filter.h"

int main() {
  StartProgram();
  static FilterRun run;
  SetTextBuffer(StandardInput(), kFilterBuffer, kFilterInputSlack);
  SetTextBuffer(StandardOutput(), kFilterBuffer);
  ParallelPlan plan;
  if (!ParallelFilterPays(StandardInput(), StandardOutput(), plan) ||
      !RunFilterInParallel(StandardInput(), StandardOutput(), plan)) {
    RunFilter(run, StandardInput(), StandardOutput());
  }
  EndProgram(0);
}
