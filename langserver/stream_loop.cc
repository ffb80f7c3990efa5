#include "langserver/stream_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "langserver/framing.h"
#include "langserver/server.h"

namespace langserver {
namespace {

// False when the client is gone.
bool WriteAll(int output, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(output, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SendOutgoing(ServerState& state, int output) {
  bool ok = true;
  for (const std::string& body : state.outgoing) {
    if (ok) ok = WriteAll(output, FrameBody(body));
  }
  state.outgoing.clear();
  return ok;
}

// Whether input arrives within `wait` (at once when it is zero).
bool InputWithin(int input, std::chrono::steady_clock::duration wait) {
  pollfd watch{input, POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int ready = poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// Publishes the diagnostics of the documents whose changes have stopped,
// until input arrives; false when the client is gone. What was made for a
// text that a newer change, still unread, replaces is not sent: those
// documents stay due.
bool PublishUntilInput(ServerState& state, int input, int output) {
  while (!InputWithin(input, std::chrono::steady_clock::duration::zero())) {
    auto due = state.diagnostics_due;
    std::optional<std::chrono::steady_clock::duration> next =
        PublishQuietDiagnostics(state, std::chrono::steady_clock::now());
    if (InputWithin(input, std::chrono::steady_clock::duration::zero())) {
      state.outgoing.clear();
      state.diagnostics_due = std::move(due);
      return true;
    }
    if (!SendOutgoing(state, output)) return false;
    if (!next || InputWithin(input, *next)) return true;
  }
  return true;
}

}  // namespace

int ServeStreams(int input, int output) {
  static ServerState state;
  FrameReader reader;
  std::string chunk(1 << 16, '\0');
  while (true) {
    while (std::optional<std::string> body = NextBody(reader)) {
      HandleMessage(state, *body);
      if (!SendOutgoing(state, output)) return 1;
      if (state.exited) return state.exit_code;
    }
    if (!PublishUntilInput(state, input, output)) return 1;
    ssize_t got = read(input, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return state.phase == Phase::kShutDown ? 0 : 1;
    FeedFrames(reader, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace langserver
