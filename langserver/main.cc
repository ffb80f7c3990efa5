// Helpls: the language server for help sources, on standard input and
// output. Exit code 0 after "shutdown" and "exit", 1 when the session ends
// without "shutdown", 2 for a command line it does not take.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "common/tool_start.h"
#include "langserver/protocol.h"
#include "langserver/stream_loop.h"

namespace {

constexpr char kUsage[] =
    "Usage: Helpls [--help | --version]\n"
    "Serves help sources to an editor over the Language Server Protocol\n"
    "on standard input and standard output; an editor starts it.\n";

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpls");
  if (argc > 1) {
    std::string_view option = argv[1];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("%s %s\n", langserver::kServerName, langserver::kServerVersion);
      return 0;
    }
    std::fprintf(stderr, "Helpls: unknown option %s\n%s", argv[1], kUsage);
    return 2;
  }
  return langserver::ServeStreams(STDIN_FILENO, STDOUT_FILENO);
}
