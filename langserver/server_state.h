// What the server holds between messages: the session's phase, the open
// documents and the last analysis of each, and the messages to send.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "authoring/analysis.h"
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
  // Documents changed since their last diagnostics, with when the last
  // change arrived.
  std::map<std::string, std::chrono::steady_clock::time_point, std::less<>> diagnostics_due;
  // The last analysis of each open document; made again only when a feature
  // or the diagnostics need the current text's.
  std::map<std::string, authoring::Analysis, std::less<>> analyses;
  // Line-end findings of each open document's file as last saved.
  std::map<std::string, std::vector<authoring::Finding>, std::less<>> line_end_findings;
  std::vector<std::string> outgoing;  // bodies to send, in order
};

}  // namespace langserver
