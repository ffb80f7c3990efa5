// The server's state and its one entry: a message in, the messages it
// causes out. Nothing here reads or writes a stream, so a test (or the fuzz
// target) drives a whole session by calling HandleMessage.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "langserver/analysis.h"
#include "langserver/documents.h"
#include "langserver/positions.h"

namespace langserver {

enum class Phase { kStarting, kRunning, kShutDown };

struct ServerState {
  Phase phase = Phase::kStarting;
  bool exited = false;  // "exit" arrived: the loop ends with `exit_code`
  int exit_code = 1;
  PositionEncoding encoding = PositionEncoding::kUtf16;
  std::map<std::string, Document, std::less<>> documents;
  std::set<std::string, std::less<>> diagnostics_due;  // documents changed since their last diagnostics
  // The last analysis of each open document; made again only when a feature
  // or the diagnostics need the current text's.
  std::map<std::string, authoring::Analysis, std::less<>> analyses;
  // Line-end findings of each open document's file as last saved.
  std::map<std::string, std::vector<authoring::Finding>, std::less<>> line_end_findings;
  std::vector<std::string> outgoing;  // bodies to send, in order
};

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
