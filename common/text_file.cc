#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/number.h"
#include "common/io_error.h"

namespace {

constexpr unsigned char kCR = kCarriageReturn;
constexpr unsigned char kLF = kLineFeed;
constexpr unsigned char kEndOfData = kEndOfDataByte;

void CloseSystemFile(TextFile& file) {
  if (file.fd >= 0 && !file.standard) close(file.fd);
  file.fd = -1;
}

// One system read, tried again when a signal cuts it short: the count
// read; 0 at the end of the data or on a failure, which is recorded.
std::size_t ReadSystemBytes(int fd, unsigned char* into, std::size_t count) {
  ssize_t got;
  do {
    got = read(fd, into, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    RecordIoError(IoCodeFromErrno(errno));
    return 0;
  }
  return static_cast<std::size_t>(got);
}

void NoteDevice(TextFile& file) {
  struct stat info;
  file.character_device = fstat(file.fd, &info) == 0 && S_ISCHR(info.st_mode);
  file.flush_after_write = isatty(file.fd) == 1;
}

void NoteEndOfData(TextFile& file) {
  const unsigned char* from = file.buffer.data() + file.next;
  const void* eod = std::memchr(from, kEndOfData, file.end - file.next);
  file.stop = eod ? static_cast<std::size_t>(static_cast<const unsigned char*>(eod) - file.buffer.data()) : file.end;
}

// What one read of a file holding the same bytes would load.
bool LoadFromMemory(TextFile& file) {
  std::size_t count = std::min(BufferSize(file), file.memory.size() - file.memory_read);
  std::memcpy(file.buffer.data(), file.memory.data() + file.memory_read, count);
  file.memory_read += count;
  file.end = count;
  NoteEndOfData(file);
  return count > 0;
}

// One system read; false at the end of the data or on a failure. The end
// of the data within the load is found once here, so that a line is
// scanned for its CR only.
bool Refill(TextFile& file) {
  file.next = 0;
  file.end = 0;
  file.stop = 0;
  if (file.in_memory) return LoadFromMemory(file);
  if (file.fd < 0) return false;
  file.end = ReadSystemBytes(file.fd, file.buffer.data(), BufferSize(file));
  NoteEndOfData(file);
  return file.end > 0;
}

bool HaveByte(TextFile& file) {
  return file.next < file.end || Refill(file);
}

// The byte 26 stays unread, and no refill passes it.
bool AtEndOfData(const TextFile& file) {
  return file.next == file.stop && file.stop < file.end;
}

// After a CR: an LF right after it belongs to the same line end, also when
// it comes only with the next load.
void SkipLineFeed(TextFile& file) {
  if (HaveByte(file) && file.buffer[file.next] == kLF) ++file.next;
}

void SkipRestOfLine(TextFile& file) {
  while (!AtEndOfData(file) && HaveByte(file)) {
    const unsigned char* start = file.buffer.data() + file.next;
    const void* cr = std::memchr(start, kCR, file.stop - file.next);
    if (!cr) {
      file.next = file.stop;
      continue;
    }
    file.next += static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start) + 1;
    SkipLineFeed(file);
    return;
  }
}

// Writes all of [data, data + count); a short write to a disk file is a
// full disk, on a device only a reported failure counts.
bool WriteAll(int fd, bool device, const unsigned char* data, std::size_t count) {
  while (count > 0) {
    ssize_t put = write(fd, data, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      RecordIoError(IoCodeFromErrno(errno));
      return false;
    }
    if (put == 0 || (!device && static_cast<std::size_t>(put) < count)) {
      RecordIoError(kDiskFull);
      return false;
    }
    data += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

void HandOver(TextFile& file) {
  std::size_t count = file.next;
  file.next = 0;
  std::atomic_signal_fence(std::memory_order_release);
  if (count && file.fd >= 0) WriteAll(file.fd, file.character_device, file.buffer.data(), count);
}

void EmptyBuffer(TextFile& file) {
  file.next = file.end = file.stop = 0;
}

// The file now works on `fd`, from an empty buffer.
void Attach(TextFile& file, int fd, bool standard, TextMode mode) {
  file.fd = fd;
  file.standard = standard;
  file.mode = mode;
  EmptyBuffer(file);
  NoteDevice(file);
}

void OpenStandard(TextFile& file, int fd, TextMode mode) {
  Attach(file, fd, true, mode);
}

// The system's open, tried again when a signal cuts it short; -1 with the
// failure recorded.
int OpenByName(const TextFile& file, int flags) {
  int fd;
  do {
    fd = open(file.name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RecordIoError(IoCodeFromErrno(errno));
  return fd;
}

}  // namespace


void AssignText(TextFile& file, std::string name) {
  file.name = std::move(name);
  file.mode = TextMode::kClosed;
  file.in_memory = false;
  file.memory = {};
  file.buffer.assign(kDefaultTextBuffer, 0);
  file.slack = 0;
  EmptyBuffer(file);
}

void AssignTextBytes(TextFile& file, std::string name, std::string_view bytes) {
  AssignText(file, std::move(name));
  file.in_memory = true;
  file.memory = bytes;
}

void SetTextBuffer(TextFile& file, std::size_t size, std::size_t slack) {
  file.buffer.clear();
  file.buffer.resize(std::max<std::size_t>(size, 1) + slack);
  file.slack = slack;
  EmptyBuffer(file);
}

void OpenTextRead(TextFile& file) {
  if (file.in_memory) {
    file.mode = TextMode::kReading;
    file.memory_read = 0;
    EmptyBuffer(file);
    return;
  }
  if (file.mode == TextMode::kReading && !file.standard) {
    // Starting again: the same open file, from its first byte.
    EmptyBuffer(file);
    if (lseek(file.fd, 0, SEEK_SET) < 0) RecordIoError(IoCodeFromErrno(errno));
    return;
  }
  if (file.mode != TextMode::kClosed) CloseText(file);
  if (file.name.empty()) {
    OpenStandard(file, 0, TextMode::kReading);
    return;
  }
  int fd = OpenByName(file, O_RDONLY);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    RecordIoError(IoCodeFromErrno(EISDIR));
    return;
  }
  Attach(file, fd, false, TextMode::kReading);
}

void OpenTextWrite(TextFile& file) {
  if (file.mode != TextMode::kClosed) CloseText(file);
  if (file.name.empty()) {
    OpenStandard(file, 1, TextMode::kWriting);
    return;
  }
  int fd = OpenByName(file, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd >= 0) Attach(file, fd, false, TextMode::kWriting);
}

namespace {

// A line that starts or ends outside the loaded bytes, or is longer than
// the capacity.
[[gnu::noinline]] void ReadLineAcrossLoads(TextFile& file, Text& line, std::size_t room) {
  while (!AtEndOfData(file) && HaveByte(file)) {
    const unsigned char* start = file.buffer.data() + file.next;
    std::size_t want = std::min(file.stop - file.next, room - line.length);
    const void* cr = std::memchr(start, kCR, want);
    std::size_t taken = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start) : want;
    std::memcpy(line.bytes + line.length, start, taken);
    line.length = static_cast<std::uint8_t>(line.length + taken);
    file.next += taken;
    if (cr) {
      ++file.next;
      SkipLineFeed(file);
      return;
    }
    if (line.length == room) break;
  }
  SkipRestOfLine(file);
}

}  // namespace

void ReadTextLine(TextFile& file, Text& line, int capacity) {
  line.length = 0;
  if (IoErrorPending() || file.mode != TextMode::kReading) return;
  std::size_t room = static_cast<std::size_t>(std::clamp(capacity, 0, kMaxTextLength));
  // Most lines lie whole in the loaded bytes, their CR and LF too.
  const unsigned char* start = file.buffer.data() + file.next;
  const void* cr = std::memchr(start, kCR, std::min(file.stop - file.next, room));
  if (!cr) {
    ReadLineAcrossLoads(file, line, room);
    return;
  }
  std::size_t taken = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start);
  std::memcpy(line.bytes, start, taken);
  line.length = static_cast<std::uint8_t>(taken);
  std::size_t cr_at = file.next + taken;
  LoadedText loaded = Loaded(file);
  if (LineEndLoaded(loaded, cr_at)) {
    ConsumeTo(file, AfterLineEnd(loaded, cr_at));
    return;
  }
  // The CR ends the load: an LF after it comes with the next one.
  file.next = cr_at + 1;
  SkipLineFeed(file);
}

bool EndOfTextOrRefill(TextFile& file) {
  if (IoErrorPending() || file.mode != TextMode::kReading) return true;
  if (!HaveByte(file)) return true;
  return file.buffer[file.next] == kEndOfData;
}

void WriteText(TextFile& file, std::string_view text) {
  if (IoErrorPending() || file.mode != TextMode::kWriting) return;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    std::size_t room = BufferSize(file) - file.next;
    std::size_t put = std::min(room, left);
    std::memcpy(file.buffer.data() + file.next, data, put);
    std::atomic_signal_fence(std::memory_order_release);
    file.next += put;
    data += put;
    left -= put;
    if (file.next == BufferSize(file)) {
      HandOver(file);
      if (IoErrorPending()) return;
    }
  }
}

void WriteTextBlock(TextFile& file, std::string_view block) {
  if (IoErrorPending() || file.mode != TextMode::kWriting) return;
  if (file.fd < 0) {
    WriteText(file, block);
    return;
  }
  HandOver(file);
  if (!IoErrorPending()) {
    WriteAll(file.fd, file.character_device, reinterpret_cast<const unsigned char*>(block.data()), block.size());
  }
}

void HandOverBuffer(TextFile& file) {
  HandOver(file);
}

void WriteChar(TextFile& file, unsigned char c) {
  WriteText(file, std::string_view(reinterpret_cast<const char*>(&c), 1));
}

void WriteDecimal(TextFile& file, std::uint16_t value) {
  WriteText(file, FormatDecimal(value).View());
}

void EndTextLine(TextFile& file) {
  WriteText(file, "\r\n");
  EndWrite(file);
}

void FlushText(TextFile& file) {
  if (!IoErrorPending() && file.mode == TextMode::kWriting) HandOver(file);
}

void CloseText(TextFile& file) {
  if (file.mode == TextMode::kWriting) FlushText(file);
  CloseSystemFile(file);
  file.mode = TextMode::kClosed;
  EmptyBuffer(file);
}

TextFile& StandardInput() {
  static TextFile input = [] {
    TextFile file;
    OpenStandard(file, 0, TextMode::kReading);
    return file;
  }();
  return input;
}

TextFile& StandardOutput() {
  static TextFile output = [] {
    TextFile file;
    OpenStandard(file, 1, TextMode::kWriting);
    return file;
  }();
  return output;
}

void FlushStandardOutputAtExit() {
  TextFile& output = StandardOutput();
  if (output.mode != TextMode::kWriting) return;
  // What the channel holds goes out even when another file's failure is
  // pending, as its own close would; a failure now is ignored, as the run
  // is ending, and the pending code stays as it was.
  std::uint16_t pending = TakeIoError();
  HandOver(output);
  TakeIoError();
  if (pending) SetIoError(pending);
}

namespace {

void FlushTextFromSignal(TextFile& file) {
  std::size_t count = file.next;
  std::atomic_signal_fence(std::memory_order_acquire);
  const unsigned char* data = file.buffer.data();
  while (count > 0) {
    ssize_t put = write(file.fd, data, count);
    if (put <= 0) return;
    data += put;
    count -= static_cast<std::size_t>(put);
  }
}

}  // namespace

void FlushStandardOutputFromSignal() {
  TextFile& output = StandardOutput();
  if (output.mode == TextMode::kWriting) FlushTextFromSignal(output);
}
