// Buffered text files, read line by line or written.
//
// Line rules: CR, and CR LF, end a line (also when the LF arrives only with
// the next buffer load); a lone LF stays in the text; byte 26 ends the data
// and is never passed; a line longer than the capacity keeps its first bytes
// and the rest of it is skipped. The empty name stands for standard input
// (reading) or standard output (writing). A file set up over bytes in memory
// reads them through the same buffer, loads and rules as a file on disk.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "common/text.h"

inline constexpr std::size_t kDefaultTextBuffer = 128;

// Text buffers of a page or more start on a memory page: the system copies
// a file's pages into a buffer several times faster when the buffer has the
// same place within a page as the bytes have in the file (a load starts at
// a multiple of the buffer's size) than wherever the allocator happens to
// put it. Smaller buffers are left where it puts them, as a page each would
// be mostly unused.
inline constexpr std::size_t kTextBufferAlignment = 4096;

template <class T>
struct PageAlignedAllocator {
  using value_type = T;
  PageAlignedAllocator() = default;
  template <class U>
  PageAlignedAllocator(const PageAlignedAllocator<U>&) {}
  static bool OnAPage(std::size_t count) { return count * sizeof(T) >= kTextBufferAlignment; }
  T* allocate(std::size_t count) {
    if (!OnAPage(count)) return static_cast<T*>(::operator new(count * sizeof(T)));
    return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{kTextBufferAlignment}));
  }
  void deallocate(T* block, std::size_t count) {
    if (!OnAPage(count)) {
      ::operator delete(block);
      return;
    }
    ::operator delete(block, std::align_val_t{kTextBufferAlignment});
  }
  template <class U>
  bool operator==(const PageAlignedAllocator<U>&) const {
    return true;
  }
};

using TextBuffer = std::vector<unsigned char, PageAlignedAllocator<unsigned char>>;

enum class TextMode { kClosed, kReading, kWriting };

struct TextFile {
  std::string name;
  TextMode mode = TextMode::kClosed;
  int fd = -1;
  bool standard = false;           // a standard channel: never closed at system level
  bool flush_after_write = false;  // a terminal: pass bytes on at every end of writes
  bool character_device = false;
  TextBuffer buffer = TextBuffer(kDefaultTextBuffer);
  // Reading bytes in memory instead of a system file: they are loaded into
  // the buffer as a read would load them, so no rule sees a difference.
  bool in_memory = false;
  std::string_view memory;
  std::size_t memory_read = 0;  // bytes of `memory` loaded so far
  std::size_t next = 0;  // reading: next unread byte; writing: bytes buffered
  std::size_t end = 0;   // reading: end of the valid bytes
  std::size_t stop = 0;  // reading: the first byte 26 in the buffer, else `end`
};

/// Sets the file up with a name: closed, with the default buffer.
void AssignText(TextFile& file, std::string name);
/// Sets the file up to read `bytes` (kept by the caller until the file is
/// closed): closed, with the default buffer; OpenTextRead starts it.
void AssignTextBytes(TextFile& file, std::string name, std::string_view bytes);
/// Buffer of `size` bytes from now on; anything buffered is discarded.
void SetTextBuffer(TextFile& file, std::size_t size);

/// Opens for reading; failure goes to the I/O error code. Opening a file that
/// is already open for reading starts it again at its first byte.
void OpenTextRead(TextFile& file);
/// Opens for writing (creating or emptying the file).
void OpenTextWrite(TextFile& file);

/// Reads the next line into `line`, keeping at most `capacity` bytes of it.
void ReadTextLine(TextFile& file, Text& line, int capacity);
/// The next line without a copy, when it and its line end lie whole in the
/// loaded bytes within `capacity`: it is consumed as ReadTextLine would and
/// `line` shows it in the buffer until the next operation on the file.
/// False, with nothing consumed, for any other line (ReadTextLine it).
/// Inline, for a filter that classifies every line where it lies.
inline bool TakeLoadedLine(TextFile& file, std::string_view& line, int capacity) {
  if (IoErrorPending() || file.mode != TextMode::kReading || capacity < 0) return false;
  std::size_t room = static_cast<std::size_t>(capacity < kMaxTextLength ? capacity : kMaxTextLength);
  const unsigned char* start = file.buffer.data() + file.next;
  std::size_t loaded = file.stop - file.next;
  const void* cr = std::memchr(start, '\r', loaded < room ? loaded : room);
  if (!cr) return false;
  std::size_t taken = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - start);
  std::size_t after = file.next + taken + 1;
  // The byte after the CR must be loaded already: a refill to see it would
  // overwrite the line.
  if (after >= file.end) return false;
  line = std::string_view(reinterpret_cast<const char*>(start), taken);
  file.next = after + (file.buffer[after] == '\n' ? 1 : 0);
  return true;
}
/// True at the end of the data, at byte 26, or with a failure pending.
bool EndOfTextOrRefill(TextFile& file);
inline bool EndOfText(TextFile& file) {
  // A loaded byte before the first byte 26 answers at once.
  if (file.next < file.stop && !IoErrorPending() && file.mode == TextMode::kReading) return false;
  return EndOfTextOrRefill(file);
}

void WriteText(TextFile& file, std::string_view text);
/// Room for `count` bytes in the buffer, for a writer that puts them together
/// in place; null when they do not fit now or nothing may be written (then
/// WriteText them). CommitWrite then counts them as written.
inline unsigned char* WriteRoom(TextFile& file, std::size_t count) {
  if (IoErrorPending() || file.mode != TextMode::kWriting || file.buffer.size() - file.next < count) return nullptr;
  return file.buffer.data() + file.next;
}
/// Hands the buffered bytes over now (the buffer is full, or a terminal
/// is at the end of a group of writes).
void HandOverBuffer(TextFile& file);
inline void CommitWrite(TextFile& file, std::size_t count) {
  std::atomic_signal_fence(std::memory_order_release);  // the bytes before the count, for an interrupt
  file.next += count;
  if (file.next == file.buffer.size()) HandOverBuffer(file);
}
void WriteChar(TextFile& file, unsigned char c);
void WriteDecimal(TextFile& file, std::uint16_t value);
/// CR LF, then EndWrite.
void EndTextLine(TextFile& file);
/// On a terminal: hands the buffered bytes over now.
inline void EndWrite(TextFile& file) {
  if (file.flush_after_write && !IoErrorPending() && file.mode == TextMode::kWriting) HandOverBuffer(file);
}
/// Hands buffered bytes over regardless of the terminal rule.
void FlushText(TextFile& file);
void CloseText(TextFile& file);

/// Standard input and output, open from the start with default buffers.
TextFile& StandardInput();
TextFile& StandardOutput();
