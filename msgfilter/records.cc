// The records of the message-pipe stream.
#include <string_view>

#include "msgfilter/message_filter.h"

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
  void AddText(const Text& text) {
    for (int i = 1; i <= text.length; ++i) Add(text.At(i));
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

void SendNewFile(TextFile& out, const Text& file_name) {
  Record record;
  record.Add(kNewFileRecord);
  record.AddText(file_name);
  Send(out, record);
}

void SendMessage(TextFile& out, std::uint16_t line_number, std::uint16_t column, const Text& text) {
  Record record;
  record.Add(kMessageRecord);
  record.Add16(line_number);
  record.Add16(column);
  record.AddText(text);
  Send(out, record);
}

void SendEnd(TextFile& out) {
  WriteChar(out, kEndRecord);
  EndWrite(out);
}
