/*
 * Runs programs under test as child processes and gives the tests their temporary folders, file
 * access and text helpers. A launch puts standard input and output in files inside a fresh work
 * folder, so the parent need not feed or drain pipes while the child runs. Waiting then collects
 * the status, peak memory and output, and removes that folder. Each launch must therefore be
 * followed by one wait. The folders are also listed in a shared, locked record, which clears up
 * what is left when the process ends.
 */
#include "test_support.h"

#include "common/text_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

std::string TempRoot() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The folders a test program made are removed when it ends, by the process
// that made them (a forked child that exits must not take them away).
struct MadeFolders {
  std::mutex lock;
  std::vector<std::string> paths;
  // Taken when the record is first used. A child forked later inherits the value but has another
  // pid, so its destructor leaves the folders alone.
  pid_t owner = getpid();
  ~MadeFolders() {
    if (getpid() != owner) return;
    for (const std::string& path : paths) {
      // The error_code form does not throw for file system errors, which matters in a destructor.
      // A folder already removed is no error.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};

MadeFolders& Made() {
  static MadeFolders folders;
  return folders;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                         const std::string& directory) {
  RunOptions options;
  options.input = input;
  options.directory = directory;
  return RunProgramWith(argv, options);
}

RunningProgram LaunchProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  RunningProgram program;
  program.work = MakeTempDir();
  std::string in_path = options.input_path;
  // A given input path wins over `options.input`, which is then ignored.
  if (in_path.empty()) {
    in_path = program.work + "/stdin";
    WriteFile(in_path, options.input);
  }
  std::string out_path = program.work + "/stdout";
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    // Opened before the chdir below, so a relative input path is taken from the caller's
    // directory.
    int in = open(in_path.c_str(), O_RDONLY);
    dup2(in, 0);
    if (options.close_input) close(0);
    if (options.output == RunOptions::Output::kClosed) {
      close(1);
    } else {
      // Writes to /dev/full fail with "no space left", which lets a test see how a program handles
      // a full disk.
      const char* target = options.output == RunOptions::Output::kFull ? "/dev/full" : out_path.c_str();
      int out = open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      // With input closed, `open` may return 0, the lowest free number. Closing it after the dup2
      // leaves the child without standard input, as asked.
      if (out != 1) close(out);
    }
    if (in != 0) close(in);
    if (null != 2) close(null);
    if (options.address_space_limit != 0) {
      struct rlimit limit = {options.address_space_limit, options.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (options.file_size_limit != 0) {
      // The limit outlives execv and also covers the captured output, as that is a regular file.
      // Exit code 126 marks a limit that could not be set, 127 a failed chdir or execv.
      struct rlimit limit = {options.file_size_limit, options.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv searches no PATH, so `argv[0]` must be a path; a relative one starts from the new
    // directory.
    execv(args[0], args.data());
    // Unlike exit, _exit runs no static destructors and does not flush stdio buffers copied from
    // the parent.
    _exit(127);
  }
  program.pid = pid;
  return program;
}

ProgramResult WaitForProgram(RunningProgram& program) {
  ProgramResult result;
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, where getrusage would mix in others already waited
  // for.
  wait4(program.pid, &status, 0, &usage);
  result.peak_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // Must be read before the work folder goes. With output closed or sent to /dev/full there is no
  // such file, and the result is empty.
  result.output = ReadFile(program.work + "/stdout");
  std::error_code ignored;
  std::filesystem::remove_all(program.work, ignored);
  program.pid = -1;
  return result;
}

ProgramResult RunProgramWith(const std::vector<std::string>& argv, const RunOptions& options) {
  RunningProgram program = LaunchProgram(argv, options);
  return WaitForProgram(program);
}

std::string MakeTempDir() {
  std::string pattern = TempRoot() + "/helptest.XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  MadeFolders& made = Made();
  std::lock_guard<std::mutex> hold(made.lock);
  made.paths.push_back(pattern);
  return pattern;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream data;
  data << file.rdbuf();
  return data.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Gives the three-digit code, or -1 without a match: "Runtime error 201 at 0000:1A2B." and a CR LF
// at the end of the output give 201.
int RuntimeStopCode(const std::string& output) {
  static const std::regex kStopLineAtEnd("(^|\r\n)Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
  std::smatch match;
  if (!std::regex_search(output, match, kStopLineAtEnd)) return -1;
  return std::stoi(match[2]);
}

std::string ReportLine(int number, std::string_view message, std::string_view quoted) {
  std::string counter = std::to_string(number);
  // Pads the number to 8 characters, so with the blank after it the message starts in column 10.
  counter.resize(8, ' ');
  return counter + " " + std::string(message) + " \"" + std::string(quoted) + "\".\r\n";
}

std::string CaptureStandardOutput(const std::function<void()>& action) {
  std::string path = MakeTempDir() + "/stdout";
  // Flushed first so that earlier text does not land in the capture, and again after the action so
  // that its text arrives before descriptor 1 is restored.
  FlushText(StandardOutput());
  int saved = dup(1);
  int capture = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(capture, 1);
  action();
  FlushText(StandardOutput());
  dup2(saved, 1);
  close(saved);
  close(capture);
  return ReadFile(path);
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  // Holds the first digit of a pair, or -1 between pairs. "4 1" gives 4 * 16 + 1 = 65; other
  // characters are skipped and an odd last digit is dropped.
  int pending = -1;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else continue;
    if (pending < 0) {
      pending = digit;
    } else {
      bytes.push_back(static_cast<char>(pending * 16 + digit));
      pending = -1;
    }
  }
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The unsigned type keeps the table index within 0 to 15 for bytes above 0x7F: 0xE9 gives "E9".
  for (unsigned char b : bytes) {
    if (!text.empty()) text.push_back(' ');
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

}  // namespace testing_support
