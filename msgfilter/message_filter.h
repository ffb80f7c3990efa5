// The message filter between the help compiler and the IDE: the compiler's
// report lines come in on standard input and go out as the IDE's
// message-pipe stream. The stream is a handshake, one record per accepted
// line (a new file, or a message tied to a line of that file), and an end
// record; 16-bit fields are little-endian, texts end with a 0x00 byte.
//
// Nothing is tested for failure: after a failure on either stream the
// reading loop ends at its next end-of-file test and nothing more is written.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/text_file.h"
#include "msgfilter/line_ends.h"

inline constexpr int kReportLineCapacity = 255;
// The stream can be long; large buffers save system calls on both sides
// (a terminal still gets every record at once).
inline constexpr std::size_t kFilterBuffer = 128 * 1024;
// A report line's message starts in column 10; the text is taken from
// column 9 (the separating blank, trimmed away) for at most 132 columns.
inline constexpr int kMessageColumn = 9;
inline constexpr int kMessageWidth = 132;
// A message is copied as one block of kMessageWidth bytes from where it
// starts in the input buffer, which may reach past the loaded bytes: the
// input buffer has that much room after it.
inline constexpr std::size_t kFilterInputSlack = kMessageWidth;

inline constexpr unsigned char kNewFileRecord = 0x00;
inline constexpr unsigned char kMessageRecord = 0x01;
inline constexpr unsigned char kEndRecord = 0x7F;

struct FilterRun {
  Text line;                      // the input line being classified, capacity 255
  std::uint16_t line_number = 0;  // parsed from the front of a message line
  std::uint16_t parse_status = 0; // 0 when that parse succeeded
  // Where the lines of the loaded input bytes end.
  LineEndList line_ends;
};

/// A text field ends at its 0x00 byte, so a 0x00 inside a quoted source
/// line would end the record early and let the rest of the line pass as
/// records of its own: each one inside a text field goes out as a blank.
/// `text` is the field's source, `copy` where it was copied; the source is
/// searched, not the copy just written.
inline void BlankNuls(std::string_view text, unsigned char* copy) {
  if (text.empty() || !std::memchr(text.data(), 0, text.size())) [[likely]] return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (copy[i] == 0) copy[i] = ' ';
  }
}

/// Each writer puts its whole record out as one write, then ends the group
/// of writes (on a terminal the bytes go out at once).
void SendHandshake(TextFile& out);
void SendNewFile(TextFile& out, const Text& file_name);
void SendNewFile(TextFile& out, std::string_view file_name);
void SendMessage(TextFile& out, std::uint16_t line_number, std::uint16_t column, const Text& text);
void SendMessage(TextFile& out, std::uint16_t line_number, std::uint16_t column, std::string_view text);
void SendEnd(TextFile& out);
/// A message record with column 1 for a text of at most kMessageWidth bytes
/// that holds no 0x00 byte, from whose start kMessageWidth bytes may be read
/// (past its end too), put at `at`, which has kReportRecordRoom bytes of
/// room: the text is copied as one block of that size. Returns the end of
/// the record. Inline, as the filter puts one for nearly every line.
inline constexpr std::size_t kReportRecordRoom = 6 + kMessageWidth;
inline unsigned char* PutReportMessage(unsigned char* at, std::uint16_t line_number, std::string_view text) {
  // A copy of a constant size is a few moves with no test of the length;
  // the bytes past the text are overwritten by the next record or never
  // handed over, as only the record's own bytes are counted as written.
  at[0] = kMessageRecord;
  at[1] = static_cast<unsigned char>(line_number & 0xFF);
  at[2] = static_cast<unsigned char>(line_number >> 8);
  at[3] = 1;  // the column
  at[4] = 0;
  std::memcpy(at + 5, text.data(), kMessageWidth);
  at[5 + text.size()] = 0x00;
  return at + 6 + text.size();
}
/// SendMessage with column 1 for such a text, through PutReportMessage
/// where the buffer has the room.
inline void SendReportMessage(TextFile& out, std::uint16_t line_number, std::string_view text) {
  unsigned char* at = WriteRoom(out, kReportRecordRoom);
  if (!at) [[unlikely]] {
    SendMessage(out, line_number, 1, text);
    return;
  }
  CommitWrite(out, static_cast<std::size_t>(PutReportMessage(at, line_number, text) - at));
  EndWrite(out);
}

/// The text without its leading blanks (byte 32 only).
Text TrimLeading(const Text& text);

/// Classifies `run.line` and writes its record, if it has one.
void FilterLine(FilterRun& run, TextFile& out);
/// The records of every line of `in`, which has its buffer with
/// kFilterInputSlack after it, or is given one (nothing may have been read
/// from it then).
void FilterLines(FilterRun& run, TextFile& in, TextFile& out);
/// The whole stream: handshake, every line of `in`, end record. `in` has its
/// buffer with kFilterInputSlack after it, or is given one (nothing may
/// have been read from it then).
void RunFilter(FilterRun& run, TextFile& in, TextFile& out);
