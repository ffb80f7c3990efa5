#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::string Reason(const char* what) { return std::string(what) + std::strerror(errno); }

// Reads until the end of the file or until `bytes` holds more than `longest`.
bool ReadUpTo(int fd, std::size_t longest, std::string& bytes, std::string& error) {
  char buffer[65536];
  while (bytes.size() <= longest) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Reason("cannot read it: ");
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::size_t longest, std::string& bytes,
                   std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot open it: ");
    return false;
  }
  bool read = ReadUpTo(fd, longest, bytes, error);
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
  bool read = plain && ReadUpTo(fd, static_cast<std::size_t>(info.st_size) - 1, bytes, error);
  close(fd);
  if (read && bytes.size() > static_cast<std::size_t>(info.st_size)) bytes.resize(static_cast<std::size_t>(info.st_size));
  return read;
}
