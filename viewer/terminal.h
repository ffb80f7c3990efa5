// The terminal front of Helpview over ncursesw: keys in, frames out, the
// editor started with the screen suspended, and the file watched.
#pragma once

#include "viewer/viewer.h"

namespace viewer {

/// Runs the full-screen viewer until the reader quits; the terminal is
/// restored on every way out. Returns the exit code.
int RunTerminal(Viewer& v, bool watch);

}  // namespace viewer
