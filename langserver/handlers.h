// The handlers of the methods that the server knows, one per method. A
// request handler returns its answer; a notification handler may only
// queue messages of its own (diagnostics).
#pragma once

#include <string>

#include "langserver/json_fields.h"
#include "langserver/server.h"

namespace langserver {

struct Answer {
  Json result;      // null unless the request succeeded with a value
  int error = 0;    // an error code of protocol.h, 0 on success
  std::string message;
  // The result already written as JSON, in place of `result` when set: a
  // list of thousands of entries is written far faster as text than built
  // as a tree first.
  std::string written_result;
};

inline Answer Result(Json result) {
  return Answer{std::move(result), 0, {}, {}};
}

inline Answer Refuse(int error, std::string message) {
  return Answer{Json(), error, std::move(message), {}};
}

/// A text as a JSON string, for a result written as text.
std::string JsonString(std::string_view text);

using RequestHandler = Answer (*)(ServerState& state, const Json* params);
using NotificationHandler = void (*)(ServerState& state, const Json* params);

// Lifecycle.
Answer Initialize(ServerState& state, const Json* params);
Answer Shutdown(ServerState& state, const Json* params);

// Text synchronisation.
void DidOpen(ServerState& state, const Json* params);
void DidChange(ServerState& state, const Json* params);
void DidSave(ServerState& state, const Json* params);
void DidClose(ServerState& state, const Json* params);

// Features.
Answer Definition(ServerState& state, const Json* params);
Answer References(ServerState& state, const Json* params);
Answer Hover(ServerState& state, const Json* params);
Answer Completion(ServerState& state, const Json* params);
Answer DocumentSymbols(ServerState& state, const Json* params);
Answer InlayHints(ServerState& state, const Json* params);
Answer PrepareRename(ServerState& state, const Json* params);
Answer Rename(ServerState& state, const Json* params);
Answer CodeActions(ServerState& state, const Json* params);

/// Queues a notification.
void Notify(ServerState& state, std::string_view method, Json params);
/// The same with the parameters already written as JSON.
void NotifyWritten(ServerState& state, std::string_view method, std::string_view params);

}  // namespace langserver
