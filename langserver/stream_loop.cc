#include "langserver/stream_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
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

bool InputWaiting(int input) {
  pollfd watch{input, POLLIN, 0};
  while (true) {
    int ready = poll(&watch, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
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
    if (!InputWaiting(input)) {
      PublishDueDiagnostics(state);
      if (!SendOutgoing(state, output)) return 1;
    }
    ssize_t got = read(input, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return state.phase == Phase::kShutDown ? 0 : 1;
    FeedFrames(reader, std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace langserver
