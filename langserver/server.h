// The server's one entry: a message in, the messages it
// causes out. Nothing here reads or writes a stream, so a test (or the fuzz
// target) drives a whole session by calling HandleMessage.
#pragma once

#include <string_view>

#include "langserver/server_state.h"

namespace langserver {

/// Handles one message body and appends what it answers to `outgoing`.
void HandleMessage(ServerState& state, std::string_view body);

/// The analysis of the open document's current text, made now when the
/// last one is older; null when the document is not open.
const authoring::Analysis* CurrentAnalysis(ServerState& state, std::string_view uri);

/// Publishes the diagnostics of every document changed since its last ones.
/// The loop calls it when no message is waiting, so that a burst of changes
/// is analysed once.
void PublishDueDiagnostics(ServerState& state);

}  // namespace langserver
