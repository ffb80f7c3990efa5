#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::string Reason(const char* what) { return std::string(what) + std::strerror(errno); }

// Reads until the end of the file or until `bytes` holds more than
// `longest`, straight into `bytes`: room for `expected` bytes first (a
// plain file's size), then 64 KB at a time.
bool ReadUpTo(int fd, std::size_t longest, std::size_t expected, std::string& bytes, std::string& error) {
  constexpr std::size_t kStep = 65536;
  std::size_t have = bytes.size();
  while (have <= longest) {
    if (bytes.size() == have) bytes.resize(have + (have == 0 && expected > 0 ? expected + 1 : kStep));
    ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      bytes.resize(have);
      error = Reason("cannot read it: ");
      return false;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return true;
}

std::size_t PlainFileSize(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t longest, std::string& bytes,
                   std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot open it: ");
    return false;
  }
  bool read = ReadUpTo(fd, longest, std::min(PlainFileSize(fd), longest), bytes, error);
  close(fd);
  return read;
}

bool ReadPlainFile(const std::string& path, std::size_t longest, std::string& bytes, std::string& error) {
  // Opening a FIFO or a device may wait for a peer: no open waits here.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = Reason("cannot open it: ");
    return false;
  }
  struct stat info;
  bool plain = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
               static_cast<std::uintmax_t>(info.st_size) <= longest;
  if (!plain) error = "it is no plain file of a known size up to " + std::to_string(longest) + " bytes";
  // Only the size it has: a file that grows meanwhile gives its first bytes.
  bool read = plain && ReadUpTo(fd, static_cast<std::size_t>(info.st_size) - 1, static_cast<std::size_t>(info.st_size), bytes, error);
  close(fd);
  if (read && bytes.size() > static_cast<std::size_t>(info.st_size)) bytes.resize(static_cast<std::size_t>(info.st_size));
  return read;
}
