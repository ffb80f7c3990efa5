// The server's loop over its two streams: framed messages in, framed
// messages out, and each document's diagnostics once its changes have
// stopped arriving for a short quiet time.
#pragma once

namespace langserver {

/// Serves the descriptors until "exit" or the end of the input; returns the
/// exit code (0 after shutdown, 1 without it).
int ServeStreams(int input, int output);

}  // namespace langserver
