// The records of the message-pipe stream.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "msgfilter/records.h"

namespace {

// One record gathered in full, so that it goes out as one write.
struct Record {
  unsigned char bytes[1 + 2 + 2 + kMaxTextLength + 1];
  std::size_t length = 0;

  void Add(unsigned char byte) { bytes[length++] = byte; }
  void Add16(std::uint16_t value) {
    Add(static_cast<unsigned char>(value & 0xFF));
    Add(static_cast<unsigned char>(value >> 8));
  }
  void AddText(std::string_view text) {
    std::size_t count = std::min<std::size_t>(text.size(), kMaxTextLength);
    if (count) std::memcpy(bytes + length, text.data(), count);
    BlankNuls(text.substr(0, count), bytes + length);
    length += count;
    Add(0x00);
  }
};

void Send(TextFile& out, const Record& record) {
  WriteText(out, std::string_view(reinterpret_cast<const char*>(record.bytes), record.length));
  EndWrite(out);
}

}  // namespace

void SendHandshake(TextFile& out) {
  WriteText(out, std::string_view("BI#PIP#OK\0", 10));
  EndWrite(out);
}

void SendNewFile(TextFile& out, std::string_view file_name) {
  Record record;
  record.Add(kNewFileRecord);
  record.AddText(file_name);
  Send(out, record);
}

void SendNewFile(TextFile& out, const Text& file_name) {
  SendNewFile(out, file_name.View());
}

void SendMessage(TextFile& out, std::uint16_t line_number, std::uint16_t column, std::string_view text) {
  // Straight into the output buffer when it has room. The text is a line's
  // part, so at most 255 bytes; its size is left unbounded here so that the
  // copy is the library's, quicker at such lengths than the inline one that
  // a known bound brings.
  if (unsigned char* at = WriteRoom(out, 6 + text.size())) {
    at[0] = kMessageRecord;
    at[1] = static_cast<unsigned char>(line_number & 0xFF);
    at[2] = static_cast<unsigned char>(line_number >> 8);
    at[3] = static_cast<unsigned char>(column & 0xFF);
    at[4] = static_cast<unsigned char>(column >> 8);
    if (!text.empty()) std::memcpy(at + 5, text.data(), text.size());
    BlankNuls(text, at + 5);
    at[5 + text.size()] = 0x00;
    CommitWrite(out, 6 + text.size());
    EndWrite(out);
    return;
  }
  Record record;
  record.Add(kMessageRecord);
  record.Add16(line_number);
  record.Add16(column);
  record.AddText(text);
  Send(out, record);
}

void SendMessage(TextFile& out, std::uint16_t line_number, std::uint16_t column, const Text& text) {
  SendMessage(out, line_number, column, text.View());
}

void SendEnd(TextFile& out) {
  WriteChar(out, kEndRecord);
  EndWrite(out);
}
