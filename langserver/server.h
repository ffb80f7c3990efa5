// The server's one entry: a message in, the messages it
// causes out. Nothing here reads or writes a stream, so a test (or the fuzz
// target) drives a whole session by calling HandleMessage.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "langserver/server_state.h"

namespace langserver {

/// Handles one message body and appends what it answers to `outgoing`.
void HandleMessage(ServerState& state, std::string_view body);

/// The analysis of the open document's current text, made now when the
/// last one is older; null when the document is not open.
const authoring::Analysis* CurrentAnalysis(ServerState& state, std::string_view uri);

/// How long a document's changes must have stopped before its diagnostics
/// are published: an edit that arrives as a burst of changes (a rename at
/// thousands of places, a paste) is shown once, for its end. The text is
/// read again during the wait, so an edit that takes longer to read than
/// this is shown as soon as it is read.
inline constexpr std::chrono::milliseconds kQuietTime{50};

/// Marks the document's diagnostics due: after the quiet time when it
/// changed now, at once when it was opened or saved (no burst follows).
enum class Due { kAfterQuiet, kAtOnce };
void MarkDiagnosticsDue(ServerState& state, std::string_view uri, Due when);

/// Publishes the diagnostics of every document changed since its last ones.
void PublishDueDiagnostics(ServerState& state);

/// Publishes those of the documents whose last change is kQuietTime before
/// `now` or older; returns how long until the next one is, none when no
/// document is due.
std::optional<std::chrono::steady_clock::duration> PublishQuietDiagnostics(
    ServerState& state, std::chrono::steady_clock::time_point now);

}  // namespace langserver
