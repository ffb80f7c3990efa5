// The status line under the window: what a key did or can do, and where the
// reader stands. A text wider than the terminal wraps at blanks onto more
// rows, which the window gives up.
#pragma once

#include <string>
#include <vector>

#include "viewer/state.h"

namespace viewer {

/// "topic 12 · line 3 of 40", or the index's count of keywords.
std::string PositionText(const Viewer& v);

/// The status rows at the terminal's width, each already padded with a
/// blank in front; the position stands at the right of the last one.
std::vector<std::u32string> StatusRowsOf(const Viewer& v);

/// How many rows the status takes (at least 1).
int StatusRows(const Viewer& v);

}  // namespace viewer
