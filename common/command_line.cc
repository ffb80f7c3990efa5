/*
 * Turns argv into a list of words and answers the options that end the program at once.
 * AnswerFirstWord may drop the first word from the same list that ArgCount and ArgText read, so
 * word numbers taken before it runs can be off by one.
 */
#include "common/command_line.h"

#include "common/runtime.h"
#include "common/text_file.h"
#include "common/version.h"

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

namespace {

[[noreturn]] void PrintAndEnd(std::string_view text) {
  TextFile& out = StandardOutput();
  WriteText(out, text);
  // Flushing first lets CheckIo see a failed write.
  FlushText(out);
  CheckIo();
  EndProgram(0);
}

}  // namespace

void AnswerFirstWord(CommandLine& line, std::string_view program, std::string_view help) {
  if (line.words.empty()) return;
  const std::string& first = line.words.front();
  if (first == "--help") PrintAndEnd(help);
  if (first == "--version") {
    PrintAndEnd(std::string(program) + " " + kHelpToolsVersion + "\n");
  }
  // Only one goes: "-- --help" leaves "--help" as a plain word.
  if (first == "--") line.words.erase(line.words.begin());
}
