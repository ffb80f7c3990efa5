// What each key does to the state of a Helpview run. No terminal in here:
// the front feeds keys and the screen size, draws what Render (render.h)
// makes of the state, and carries out the requests it leaves.
#pragma once

#include <cstddef>
#include <string>

#include "viewer/document.h"
#include "viewer/key.h"
#include "viewer/state.h"

namespace viewer {

/// Starts the run on `doc` at topic `topic` (below its topic count).
bool StartViewer(Viewer& v, Document doc, std::size_t topic, std::string& error);

void HandleKey(Viewer& v, const Key& key);

/// The terminal changed size.
void Resize(Viewer& v, int width, int height);

/// Reads the file again; the same topic and line stay in view where they
/// still exist. When the file is broken the shown version stays and the
/// fault goes to the status line. `quiet`: no message when it worked.
bool Reload(Viewer& v, bool quiet = false);

}  // namespace viewer
