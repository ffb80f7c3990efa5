// Helpls: the language server for help sources, on standard input and
// output. Exit code 0 after "shutdown" and "exit", 1 when the session ends
// without "shutdown", 2 for a command line it does not take.
#include <unistd.h>

#include "common/tool_options.h"
#include "common/tool_start.h"
#include "langserver/stream_loop.h"

namespace {

constexpr char kUsage[] = "Usage: Helpls [--stdio]\n";

constexpr char kHelp[] =
    "Serves help sources to an editor over the Language Server Protocol\n"
    "on standard input and standard output; an editor starts it.\n"
    "  --stdio     speak on standard input and output (the only way; editors give it)\n"
    "  -h, --help  this text\n"
    "  --version   the program's version\n";

constexpr ToolOption kOptions[] = {{"stdio"}};

constexpr ToolCommand kCommand = {"Helpls", kUsage, kHelp, kOptions};

}  // namespace

int main(int argc, char** argv) {
  StartTool("Helpls");
  ToolArguments args;
  if (std::optional<int> done = ReadToolCommandLine(kCommand, argc, argv, args)) return *done;
  if (!args.operands.empty()) {
    return ToolUsageError(kCommand, "no file names: the editor sends the sources");
  }
  return langserver::ServeStreams(STDIN_FILENO, STDOUT_FILENO);
}
