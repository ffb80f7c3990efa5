// The command line as the system hands it over, already cut into words.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  std::vector<std::string> words;  // the words after the program name
};

CommandLine ReadCommandLine(int argc, char** argv);
int ArgCount(const CommandLine& line);
/// The n-th word (from 1), or the empty text when n exceeds the count.
std::string ArgText(const CommandLine& line, int n);
