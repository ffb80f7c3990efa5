#include "common/tool_start.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Made at start in place, taking no memory, so that saying it needs none
// when none is left, even at the start itself.
char out_of_memory_line[96];
std::size_t out_of_memory_length = 0;

void OnToolMemoryExhausted() {
  ssize_t written = write(STDERR_FILENO, out_of_memory_line, out_of_memory_length);
  (void)written;
  _exit(kToolOutOfMemoryExit);
}

}  // namespace

void StartTool(std::string_view program) {
  constexpr std::string_view kSaying = ": out of memory\n";
  std::size_t name = std::min(program.size(), sizeof out_of_memory_line - kSaying.size());
  std::memcpy(out_of_memory_line, program.data(), name);
  std::memcpy(out_of_memory_line + name, kSaying.data(), kSaying.size());
  out_of_memory_length = name + kSaying.size();
  std::set_new_handler(OnToolMemoryExhausted);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}
