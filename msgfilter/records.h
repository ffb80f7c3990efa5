// The IDE's message-pipe stream: a handshake, one record per accepted
// report line (a new file, or a message tied to a line of that file), and
// an end record; 16-bit fields are little-endian, texts end with a 0x00
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text.h"
#include "common/text_file.h"

inline constexpr unsigned char kNewFileRecord = 0x00;
inline constexpr unsigned char kMessageRecord = 0x01;
inline constexpr unsigned char kEndRecord = 0x7F;
// The longest text of a report line's message record: 132 columns.
inline constexpr int kMessageWidth = 132;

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
