#include "common/tool_start.h"

#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>

namespace {

// Built at start, so that saying it needs no memory when none is left.
std::string out_of_memory_line;

void OnToolMemoryExhausted() {
  ssize_t written = write(STDERR_FILENO, out_of_memory_line.data(), out_of_memory_line.size());
  (void)written;
  _exit(kToolOutOfMemoryExit);
}

}  // namespace

void StartTool(std::string_view program) {
  out_of_memory_line = std::string(program) + ": out of memory\n";
  std::set_new_handler(OnToolMemoryExhausted);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}
