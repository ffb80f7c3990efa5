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
};

inline Answer Refuse(int error, std::string message) {
  return Answer{Json(), error, std::move(message)};
}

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

}  // namespace langserver
