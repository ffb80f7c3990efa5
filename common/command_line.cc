#include "common/command_line.h"

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  // An empty argument is no word, as cutting the joined text would give.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') line.words.emplace_back(argv[i]);
  }
  return line;
}

int ArgCount(const CommandLine& line) {
  return static_cast<int>(line.words.size());
}

std::string ArgText(const CommandLine& line, int n) {
  if (n < 1 || n > ArgCount(line)) return {};
  return line.words[static_cast<std::size_t>(n - 1)];
}
