// The command line as the system hands it over, already cut into words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  std::vector<std::string> words;  // the words after the program name
};

CommandLine ReadCommandLine(int argc, char** argv);
int ArgCount(const CommandLine& line);
/// The n-th word (from 1), or the empty text when n exceeds the count.
std::string ArgText(const CommandLine& line, int n);

/// The first word of the three programs the IDE runs, beside what each
/// takes: "--help" prints `help` and "--version" the version (then the
/// program ends with exit code 0); "--" is dropped, so that the word after
/// it is a file name whatever it looks like. Any other first word, and any
/// later word, keeps the meaning it has for the program.
void AnswerFirstWord(CommandLine& line, std::string_view program, std::string_view help);
