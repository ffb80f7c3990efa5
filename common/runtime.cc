#include "common/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/binary_file.h"
#include "common/text_file.h"

namespace {

unsigned Fnv1a(const char* text) {
  unsigned hash = 2166136261u;
  for (; *text; ++text) hash = (hash ^ static_cast<unsigned char>(*text)) * 16777619u;
  return hash;
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void PutHex4(unsigned value, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = kDigits[value & 15];
    value >>= 4;
  }
}

void WriteDirect(const char* data, std::size_t count) {
  while (count > 0) {
    ssize_t put = write(1, data, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    count -= static_cast<std::size_t>(put);
  }
}

// "SSSS:OOOO" for a source place: a number for the file, then the line.
void FormatPlace(std::source_location place, char out[9]) {
  PutHex4(Fnv1a(BaseName(place.file_name())) & 0xFFFFu, out);
  out[4] = ':';
  PutHex4(place.line() & 0xFFFFu, out + 5);
}

void OnInterrupt(int) {
  FlushBinaryFilesFromSignal();
  FlushStandardOutputFromSignal();
  _exit(kInterruptExitCode);
}

void OnMemoryExhausted() {
  RuntimeErrorStop(kOutOfMemory);
}

// A standard channel that the caller closed stays taken, so that no file the
// program opens later gets its number, and with it the bytes meant for that
// channel (report lines written into the help file). It is held open the
// other way round, so every read or write on it fails as on a closed one.
void HoldClosedStandardChannels() {
  const int kOtherWay[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", kOtherWay[fd]);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

void RuntimeErrorStop(std::uint16_t code, std::source_location place) {
  // Passing on what is buffered can itself run out of memory (standard
  // output not made yet) and come back here: the second stop only writes
  // its line.
  static bool stopping = false;
  if (!stopping) {
    stopping = true;
    FlushBinaryFilesAtExit();
    FlushStandardOutputAtExit();
  }
  char line[] = "Runtime error 000 at 0000:0000.\r\n";
  unsigned shown = code % 1000;
  line[14] = static_cast<char>('0' + shown / 100);
  line[15] = static_cast<char>('0' + shown / 10 % 10);
  line[16] = static_cast<char>('0' + shown % 10);
  FormatPlace(place, line + 21);
  line[30] = '.';
  WriteDirect(line, sizeof line - 1);
  _exit(code & 0xFF);
}

void EndProgram(int code) {
  FlushBinaryFilesAtExit();
  FlushStandardOutputAtExit();
  _exit(code & 0xFF);
}

void StartProgram() {
  // First, so that even the standard channels' buffers, taken next, stop
  // with 203 when there is no memory for them.
  std::set_new_handler(OnMemoryExhausted);
  HoldClosedStandardChannels();
  StandardInput();
  StandardOutput();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // A write past a file-size limit then fails with its error (a full disk,
  // 101) instead of killing the program with its report still buffered.
  signal(SIGXFSZ, SIG_IGN);
}
