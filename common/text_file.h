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
#include <utility>
#include <vector>

#include "common/io_error.h"
#include "common/text.h"

inline constexpr std::size_t kDefaultTextBuffer = 128;
inline constexpr unsigned char kCarriageReturn = 13;  // ends a line
inline constexpr unsigned char kLineFeed = 10;        // right after a CR, part of its line end
inline constexpr unsigned char kEndOfDataByte = 26;   // ends the data

// Text buffers of a page or more start on a memory page: the system copies
// a file's pages into a buffer several times faster when the buffer has the
// same place within a page as the bytes have in the file (a load starts at
// a multiple of the buffer's size) than wherever the allocator happens to
// put it. Smaller buffers are left where it puts them, as a page each would
// be mostly unused. A buffer's bytes are loaded or written before they mean
// anything, so a new buffer is not cleared: its pages are only taken as
// they are first used.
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
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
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
  // Bytes allocated past the buffer's end, which a reader may read (never
  // loaded, never meaningful): room for copies of a fixed size.
  std::size_t slack = 0;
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
/// Buffer of `size` bytes, and `slack` readable bytes after it, from now on;
/// anything buffered is discarded.
void SetTextBuffer(TextFile& file, std::size_t size, std::size_t slack = 0);
/// The bytes a load or the written text fills.
inline std::size_t BufferSize(const TextFile& file) {
  return file.buffer.size() - file.slack;
}

/// Opens for reading; failure goes to the I/O error code. Opening a file that
/// is already open for reading starts it again at its first byte.
void OpenTextRead(TextFile& file);
/// Opens for writing (creating or emptying the file).
void OpenTextWrite(TextFile& file);

/// Reads the next line into `line`, keeping at most `capacity` bytes of it.
void ReadTextLine(TextFile& file, Text& line, int capacity);

// Lines where they lie, for a reader that finds the line ends of a whole
// load at once (Pellix): the same rules as ReadTextLine, which uses them too.

/// The loaded bytes of a file open for reading.
struct LoadedText {
  const unsigned char* bytes = nullptr;  // the buffer
  std::size_t from = 0;  // the next unread byte
  std::size_t stop = 0;  // the first byte 26 of the load, else `end`
  std::size_t end = 0;   // the end of the load
};
inline LoadedText Loaded(const TextFile& file) {
  return {file.buffer.data(), file.next, file.stop, file.end};
}
/// Whether the byte after the CR at `cr` is loaded, so that the line can be
/// taken where it lies; otherwise a refill to see that byte would overwrite
/// the line, and ReadTextLine takes it.
inline bool LineEndLoaded(const LoadedText& text, std::size_t cr) {
  return cr + 1 < text.end;
}
/// Where the next line starts after the CR at `cr`: past an LF right after
/// it. The byte after the CR is loaded.
inline std::size_t AfterLineEnd(const LoadedText& text, std::size_t cr) {
  return cr + 1 + (text.bytes[cr + 1] == kLineFeed ? 1 : 0);
}
/// The line from `start` to the CR at `cr` (one before `stop`) as
/// ReadTextLine takes it: `line` holds its first `capacity` bytes where they
/// lie, `next` where the next line starts. False, with nothing set, when
/// the line end is not loaded whole.
inline bool LineEndingAt(const LoadedText& text, std::size_t start, std::size_t cr, std::size_t capacity,
                         std::string_view& line, std::size_t& next) {
  if (!LineEndLoaded(text, cr)) return false;
  line = std::string_view(reinterpret_cast<const char*>(text.bytes + start), cr - start < capacity ? cr - start : capacity);
  next = AfterLineEnd(text, cr);
  return true;
}
/// Consumes the loaded bytes before `position`, where LineEndingAt said the
/// next line starts.
inline void ConsumeTo(TextFile& file, std::size_t position) {
  file.next = position;
}
/// True at the end of the data, at byte 26, or with a failure pending.
bool EndOfTextOrRefill(TextFile& file);
inline bool EndOfText(TextFile& file) {
  // A loaded byte before the first byte 26 answers at once.
  if (file.next < file.stop && !IoErrorPending() && file.mode == TextMode::kReading) return false;
  return EndOfTextOrRefill(file);
}

void WriteText(TextFile& file, std::string_view text);
/// WriteText for a block much larger than the buffer: what is buffered goes
/// first, then the block straight from where it lies.
void WriteTextBlock(TextFile& file, std::string_view block);
/// Room for `count` bytes in the buffer, for a writer that puts them together
/// in place; null when they do not fit now or nothing may be written (then
/// WriteText them). CommitWrite then counts them as written.
inline unsigned char* WriteRoom(TextFile& file, std::size_t count) {
  if (IoErrorPending() || file.mode != TextMode::kWriting || BufferSize(file) - file.next < count) return nullptr;
  return file.buffer.data() + file.next;
}
/// The free part of the buffer, for a writer that puts several records
/// together in place and counts them as written in one CommitWrite (never
/// beyond `end`). Empty when nothing may be written, and on a terminal,
/// where each group of writes is handed over as it ends (EndWrite).
struct WriteSpan {
  unsigned char* at = nullptr;
  unsigned char* end = nullptr;
};
inline WriteSpan FreeRoom(TextFile& file) {
  if (IoErrorPending() || file.mode != TextMode::kWriting || file.flush_after_write) return {};
  return {file.buffer.data() + file.next, file.buffer.data() + BufferSize(file)};
}
/// Hands the buffered bytes over now (the buffer is full, or a terminal
/// is at the end of a group of writes).
void HandOverBuffer(TextFile& file);
inline void CommitWrite(TextFile& file, std::size_t count) {
  std::atomic_signal_fence(std::memory_order_release);  // the bytes before the count, for an interrupt
  file.next += count;
  if (file.next == BufferSize(file)) HandOverBuffer(file);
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

/// For the program's end (common/runtime.h), however it comes: passes
/// buffered standard output on; failures are ignored, a pending code stays.
void FlushStandardOutputAtExit();
/// The same, using only calls that are safe inside a signal handler.
void FlushStandardOutputFromSignal();
