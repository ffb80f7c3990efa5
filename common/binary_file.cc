#include "common/binary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/io_error.h"

namespace {

constexpr std::size_t kBinaryBuffer = 1 << 16;
constexpr int kMaxOpenBinaryFiles = 4;

// Open files, so that every way of ending the program can hand their
// buffered bytes over.
BinaryFile* open_files[kMaxOpenBinaryFiles];

void Register(BinaryFile& file) {
  for (BinaryFile*& slot : open_files) {
    if (!slot) {
      slot = &file;
      return;
    }
  }
}

void Unregister(BinaryFile& file) {
  for (BinaryFile*& slot : open_files) {
    if (slot == &file) slot = nullptr;
  }
}

// One or more system writes of [data, data + count) at the file's offset.
// A short write is a full disk; a refusal records the system's code.
void WriteAtOnce(BinaryFile& file, const unsigned char* data, std::size_t count) {
  while (count > 0) {
    ssize_t put = write(file.fd, data, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      SetIoError(IoCodeFromErrno(errno));
      return;
    }
    if (put == 0) {
      SetIoError(kDiskFull);
      return;
    }
    data += put;
    count -= static_cast<std::size_t>(put);
    file.base += put;
  }
}

void HandOver(BinaryFile& file) {
  std::size_t count = file.buffered;
  file.buffered = 0;
  std::atomic_signal_fence(std::memory_order_release);
  if (count) WriteAtOnce(file, file.buffer.data(), count);
}

// A sink without a system file: bytes are placed at the position (or only
// counted), as a write at that offset would place them.
void WriteWithoutFile(BinaryFile& file, const unsigned char* data, std::size_t count) {
  if (file.sink == BinarySink::kMemory) {
    std::size_t at = static_cast<std::size_t>(file.base);
    if (file.memory.size() < at + count) file.memory.resize(at + count);
    std::memcpy(file.memory.data() + at, data, count);
  }
  file.base += static_cast<std::int64_t>(count);
}

bool HasSystemFile(const BinaryFile& file) {
  return file.sink == BinarySink::kFile;
}

// A regular file is emptied only once this run holds it alone: an exclusive
// advisory lock, kept until the file is closed, so that a second run
// writing the same file is refused instead of truncating the first one's
// work or interleaving with it. Devices and pipes are neither locked nor
// emptied, as opening them to be emptied does neither.
bool TakeForWriting(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked < 0 && errno == EINTR);
  return locked == 0 && ftruncate(fd, 0) == 0;
}

}  // namespace

void AssignBinary(BinaryFile& file, std::string name) {
  file.name = std::move(name);
}

void CreateBinaryFile(BinaryFile& file) {
  if (file.open) CloseBinaryFile(file);
  file.buffered = 0;
  file.base = 0;
  if (!HasSystemFile(file)) {
    file.memory.clear();
    file.open = true;
    return;
  }
  if (file.name.empty()) {
    file.fd = 1;
    file.standard = true;
  } else {
    int fd;
    do {
      fd = open(file.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 || !TakeForWriting(fd)) {
      SetIoError(IoCodeFromErrno(errno));
      if (fd >= 0) close(fd);
      return;
    }
    file.fd = fd;
    file.standard = false;
  }
  file.buffer.resize(kBinaryBuffer);
  file.open = true;
  Register(file);
}

void WriteBlock(BinaryFile& file, const void* bytes, std::size_t count) {
  if (!file.open) {
    SetIoError(IoCodeFromErrno(EBADF));
    return;
  }
  if (count == 0) return;
  const unsigned char* data = static_cast<const unsigned char*>(bytes);
  if (!HasSystemFile(file)) {
    WriteWithoutFile(file, data, count);
    return;
  }
  if (file.buffered + count > file.buffer.size()) HandOver(file);
  if (count >= file.buffer.size()) {
    WriteAtOnce(file, data, count);
    return;
  }
  std::memcpy(file.buffer.data() + file.buffered, data, count);
  std::atomic_signal_fence(std::memory_order_release);
  file.buffered += count;
}

std::int64_t FilePosition(BinaryFile& file) {
  if (!file.open) {
    SetIoError(IoCodeFromErrno(EBADF));
    return 0;
  }
  return file.base + static_cast<std::int64_t>(file.buffered);
}

void SeekFile(BinaryFile& file, std::int64_t position) {
  if (!file.open) {
    SetIoError(IoCodeFromErrno(EBADF));
    return;
  }
  HandOver(file);
  if (HasSystemFile(file) && lseek(file.fd, position, SEEK_SET) < 0) {
    SetIoError(IoCodeFromErrno(errno));
    return;
  }
  file.base = position;
}

void TruncateBinaryFile(BinaryFile& file) {
  if (!file.open) return;
  HandOver(file);
  if (!HasSystemFile(file)) {
    if (file.sink == BinarySink::kMemory && file.memory.size() > static_cast<std::size_t>(file.base)) {
      file.memory.resize(static_cast<std::size_t>(file.base));
    }
    return;
  }
  if (ftruncate(file.fd, file.base) < 0) SetIoError(IoCodeFromErrno(errno));
}

void FlushBinaryFile(BinaryFile& file) {
  if (file.open) HandOver(file);
}

void CloseBinaryFile(BinaryFile& file) {
  if (!file.open) return;
  if (!HasSystemFile(file)) {
    file.open = false;
    return;
  }
  HandOver(file);
  Unregister(file);
  if (!file.standard && close(file.fd) < 0) SetIoError(IoCodeFromErrno(errno));
  file.fd = -1;
  file.open = false;
}

void FlushBinaryFilesAtExit() {
  for (BinaryFile* file : open_files) {
    if (file) {
      std::uint16_t pending = TakeIoError();
      HandOver(*file);
      TakeIoError();
      if (pending) SetIoError(pending);
    }
  }
}

void FlushBinaryFilesFromSignal() {
  for (BinaryFile* file : open_files) {
    if (!file) continue;
    std::size_t count = file->buffered;
    std::atomic_signal_fence(std::memory_order_acquire);
    const unsigned char* data = file->buffer.data();
    std::int64_t at = file->base;
    while (count > 0) {
      ssize_t put = file->standard ? write(file->fd, data, count) : pwrite(file->fd, data, count, at);
      if (put <= 0) break;
      data += put;
      at += put;
      count -= static_cast<std::size_t>(put);
    }
  }
}
