// Helpers for tests that run the built programs or compare bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ProgramResult {
  std::string output;  // everything the program wrote to standard output
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, 0 if none
};

/// Runs `argv[0]` with the given arguments in `directory` (current one when
/// empty), feeding `input` on standard input; standard error is discarded.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::string& input = "",
                         const std::string& directory = "");

/// A fresh, empty directory for one test, removed by nothing: it lives under
/// the system's temporary directory.
std::string MakeTempDir();

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

/// "54 55 0a" -> the bytes; whitespace between pairs is ignored.
std::string FromHex(std::string_view hex);
/// Bytes -> "54 55 0A", for readable failure messages.
std::string ToHex(std::string_view bytes);

}  // namespace testing_support
