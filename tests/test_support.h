// Helpers for tests that run the built programs or compare bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The address and thread sanitizers reserve far more address space than
// any limit a test would set to make a program run out of memory, and
// their allocators abort instead of calling the new handler.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TEST_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifdef TEST_SANITIZER_ALLOCATOR
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

struct ProgramResult {
  std::string output;  // everything the program wrote to standard output
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, 0 if none
  long peak_rss_kb = 0;  // its peak resident set size
};

/// Runs `argv[0]` with the given arguments in `directory` (current one when
/// empty), feeding `input` on standard input; standard error is discarded.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::string& input = "",
                         const std::string& directory = "");

/// How LaunchProgram starts a program, beyond its arguments.
struct RunOptions {
  std::string input;       // the bytes on standard input (unless input_path is set)
  std::string input_path;  // a file opened as standard input instead
  bool close_input = false;  // standard input closed instead
  std::string directory;   // working directory; the current one when empty
  enum class Output { kCapture, kClosed, kFull };
  Output output = Output::kCapture;  // standard output: captured, closed, or /dev/full
  unsigned long long address_space_limit = 0;  // RLIMIT_AS in the child; 0: unchanged
  unsigned long long file_size_limit = 0;      // RLIMIT_FSIZE in bytes; 0: unchanged
};

struct RunningProgram {
  int pid = -1;
  std::string work;  // the directory that holds the captured output
};

/// Starts `argv[0]` and returns at once; standard error is discarded.
RunningProgram LaunchProgram(const std::vector<std::string>& argv, const RunOptions& options);
/// Waits for the program's end and gives its output; removes its work files.
ProgramResult WaitForProgram(RunningProgram& program);
/// LaunchProgram, then WaitForProgram.
ProgramResult RunProgramWith(const std::vector<std::string>& argv, const RunOptions& options);

/// A fresh, empty directory for one test, removed by nothing: it lives under
/// the system's temporary directory.
std::string MakeTempDir();

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

/// The number in the run-time error line ("Runtime error NNN at
/// SSSS:OOOO." CR LF, hexadecimal digits in upper case) that ends `output`,
/// or -1 when it does not end with one.
int RuntimeStopCode(const std::string& output);

/// One compiler report line: the number left-aligned in 8 columns, the
/// message, the quoted text, a full stop, CR LF.
std::string ReportLine(int number, std::string_view message, std::string_view quoted);

/// What `action` writes to standard output (through the shared layer's
/// buffer and directly), run in this process.
std::string CaptureStandardOutput(const std::function<void()>& action);

/// "54 55 0a" -> the bytes; whitespace between pairs is ignored.
std::string FromHex(std::string_view hex);
/// Bytes -> "54 55 0A", for readable failure messages.
std::string ToHex(std::string_view bytes);

}  // namespace testing_support
