/*
 * Runs the server as a child process behind two pipes and waits for its messages with a deadline,
 * so a silent server ends the wait and does not hang the test. Bytes go from ReadSome into
 * client.reader, and NextMessage takes whole JSON messages out of it. The waiting functions share
 * that one stream, so each keeps the notifications it passes over in client.notifications. Start
 * comes first, and WaitForExit reaps the child and closes the pipes.
 */
#include "langserver_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace lsp_client {
namespace {

using Clock = std::chrono::steady_clock;

// Reads what the server has written until `deadline`; false when nothing
// more can come.
bool ReadSome(Client& client, Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd watch{client.from_server, POLLIN, 0};
  int ready = poll(&watch, 1, static_cast<int>(left));
  // A signal cut the wait short. True sends the caller round again, and the time left is worked
  // out anew.
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char chunk[65536];
  ssize_t got = read(client.from_server, chunk, sizeof chunk);
  if (got <= 0) return false;
  langserver::FeedFrames(client.reader, std::string_view(chunk, static_cast<std::size_t>(got)));
  return true;
}

// The next message, waiting for it until `deadline`; null when none came.
Json NextMessage(Client& client, Clock::time_point deadline) {
  // Messages already in the reader go first, since one read can bring several. A body that is not
  // JSON is skipped.
  while (true) {
    if (std::optional<std::string> body = langserver::NextBody(client.reader)) {
      Json message = Json::parse(*body, nullptr, false);
      if (!message.is_discarded()) return message;
      continue;
    }
    if (!ReadSome(client, deadline)) return Json();
  }
}

}  // namespace

bool Start(Client& client, const std::string& program) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    // After dup2 the originals must go. If the child kept in[1], it would hold its own input open
    // and never see it end.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // _exit leaves out the exit handlers and stdio buffers copied from the test process. A failed
    // exec thus shows as exit code 127 in WaitForExit.
    _exit(127);
  }
  // While the parent held out[1], reading would not report the end of the stream after the server
  // is gone.
  close(in[0]);
  close(out[1]);
  // Writing to a server that has ended then fails with EPIPE instead of killing the test process.
  // This holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  client.pid = pid;
  client.to_server = in[1];
  client.from_server = out[0];
  return true;
}

// A pipe may take only part of the bytes, so the rest is sent in further rounds. A failed write
// returns silently.
void SendBytes(Client& client, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(client.to_server, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SendNotification(Client& client, const std::string& method, const Json& params) {
  SendBytes(client, langserver::FrameBody(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump()));
}

Json WaitForAnswer(Client& client, const Json& id) {
  Clock::time_point deadline = Clock::now() + client.timeout;
  while (true) {
    Json message = NextMessage(client, deadline);
    if (message.is_null()) return message;
    // A request from the server has an id too, perhaps the same number, so a message with a method
    // is not taken as the answer. Answers to other ids are dropped.
    if (message.contains("id") && message["id"] == id && !message.contains("method")) return message;
    if (message.contains("method")) client.notifications.push_back(message);
  }
}

Json Request(Client& client, const std::string& method, const Json& params) {
  int id = client.next_id++;
  SendBytes(client, langserver::FrameBody(
                        Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump()));
  return WaitForAnswer(client, id);
}

Json WaitForNotification(Client& client, const std::string& method) {
  // Kept messages arrived earlier, so they are searched before anything is read.
  for (auto it = client.notifications.begin(); it != client.notifications.end(); ++it) {
    if ((*it)["method"] == method) {
      Json found = *it;
      client.notifications.erase(it);
      return found;
    }
  }
  Clock::time_point deadline = Clock::now() + client.timeout;
  while (true) {
    Json message = NextMessage(client, deadline);
    if (message.is_null()) return message;
    if (message.contains("method") && message["method"] == method) return message;
    if (message.contains("method")) client.notifications.push_back(message);
  }
}

void CloseInput(Client& client) {
  if (client.to_server >= 0) close(client.to_server);
  client.to_server = -1;
}

int WaitForExit(Client& client) {
  Clock::time_point deadline = Clock::now() + client.timeout;
  int status = 0;
  while (true) {
    pid_t done = waitpid(client.pid, &status, WNOHANG);
    if (done == client.pid) break;
    if (Clock::now() > deadline) {
      // After the kill, the blocking waitpid reaps the child so that no zombie stays.
      kill(client.pid, SIGKILL);
      waitpid(client.pid, &status, 0);
      status = -1;
      break;
    }
    usleep(2000);
  }
  CloseInput(client);
  if (client.from_server >= 0) close(client.from_server);
  client.from_server = -1;
  client.pid = -1;
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace lsp_client
