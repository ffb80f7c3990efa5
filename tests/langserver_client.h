// A client of the language server as an editor is one: it starts the real
// Helpls with pipes on its standard input and output and trades framed
// messages with it. Answers are matched to requests by id; notifications
// that arrive meanwhile are kept for WaitForNotification.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "langserver/framing.h"

namespace lsp_client {

using Json = nlohmann::json;

struct Client {
  int pid = -1;
  int to_server = -1;
  int from_server = -1;
  langserver::FrameReader reader;
  std::deque<Json> notifications;  // in arrival order, not yet waited for
  int next_id = 1;
  std::chrono::milliseconds timeout{10000};
};

/// Starts `program` (standard error goes to /dev/null); false when it cannot.
bool Start(Client& client, const std::string& program);

/// Sends raw bytes, framed or not.
void SendBytes(Client& client, std::string_view bytes);
void SendNotification(Client& client, const std::string& method, const Json& params);

/// Sends a request and waits for its answer (the whole message, with its
/// result or error); null on a timeout or when the server is gone.
Json Request(Client& client, const std::string& method, const Json& params);

/// Waits for the next message with `id` (for requests sent as raw bytes).
Json WaitForAnswer(Client& client, const Json& id);

/// The first notification of `method` that arrived or arrives; null on a
/// timeout. It is taken out of the kept ones.
Json WaitForNotification(Client& client, const std::string& method);

/// Waits for the server's end: its exit code, or -1 on a timeout (the
/// server is then killed) or a signal.
int WaitForExit(Client& client);

/// Closes the pipe to the server (its input ends).
void CloseInput(Client& client);

}  // namespace lsp_client
