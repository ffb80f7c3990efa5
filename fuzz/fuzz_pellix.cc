// Pellix's filter loop on arbitrary input, against the stream that the
// plain reading of its rules gives: handshake, a record for every file line
// and every line that begins with a number and a blank, end record; a 0x00 in a
// text field written as a blank.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/runtime.h"
#include "fuzz_support.h"
#include "msgfilter/message_filter.h"

namespace {

// A text field ends at its 0x00, so one inside it goes out as a blank.
std::string Field(std::string text) {
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

std::string ReferenceStream(std::string_view input) {
  std::string out("BI#PIP#OK\0", 10);
  for (const std::string& line : fuzz_support::SplitLines(input, kReportLineCapacity)) {
    if (line.empty()) continue;
    if (line.compare(0, 5, "File ") == 0) {
      out += '\0' + Field(line.substr(5)) + '\0';
      continue;
    }
    std::size_t blank = line.find(' ');
    std::string word = blank == std::string::npos ? "" : line.substr(0, blank);
    ParsedNumber number = ParseInt16(word);
    if (!number.Ok()) continue;
    std::uint16_t value = static_cast<std::uint16_t>(number.value);
    std::string text = line.size() >= 9 ? line.substr(8, 132) : "";
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                    : text.find_first_not_of(' '));
    out += '\x01';
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
    out += std::string("\x01\0", 2);
    out += Field(text) + '\0';
  }
  out += '\x7F';
  return out;
}

fuzz_support::MemoryFile& Input() {
  static fuzz_support::MemoryFile file = fuzz_support::MakeMemoryFile("input");
  return file;
}

fuzz_support::MemoryFile& Output() {
  static fuzz_support::MemoryFile file = fuzz_support::MakeMemoryFile("output");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz_support::AsText(data, size);
  fuzz_support::Fill(Input(), input);
  fuzz_support::Fill(Output(), "");

  FilterRun run;
  TextFile in, out;
  AssignText(in, Input().path);
  // Buffers of a size that the input picks, small enough that lines cross
  // loads and records cross hand-overs, as they cross the program's larger
  // ones (which no fuzz input would fill).
  SetTextBuffer(in, size % 2 == 0 ? 4096 : 1 + size % 193);
  OpenTextRead(in);
  AssignText(out, Output().path);
  SetTextBuffer(out, size % 3 == 0 ? 4096 : 139 + size % 500);
  OpenTextWrite(out);
  fuzz_support::Expect(TakeIoError() == 0, "the streams did not open");
  RunFilter(run, in, out);
  CloseText(out);
  CloseText(in);
  fuzz_support::Expect(TakeIoError() == 0, "filtering set a failure");

  std::string expected = ReferenceStream(input);
  std::string stream = fuzz_support::Contents(Output());
  if (stream != expected) fuzz_support::Fail("stream differs", expected, stream);
  return 0;
}
