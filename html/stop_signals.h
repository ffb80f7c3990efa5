// Ctrl+C, SIGTERM and SIGHUP while a site is written: the run stops before
// its next page, removes its staging folder, and then ends by the signal as
// it would have ended without this. A second one ends it at once.
#pragma once

namespace html {

/// From now on the three signals are noted instead of ending the program.
void CatchStopSignals();
/// The signal noted, 0 while none came.
int StopSignal();
/// Ends the program by `signal`, as its default action does.
[[noreturn]] void EndBySignal(int signal);

}  // namespace html
