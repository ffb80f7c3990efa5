// The text file line reader with small capacities and small buffers, so that
// line ends, cut lines and the end-of-data byte meet every buffer boundary.
//
// Input: byte 0 picks the capacity, byte 1 the buffer size, byte 2 how the
// file is read; the rest is the file. The lines read must equal the line
// rules applied to the whole file at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "common/text_file.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Expect;
using fuzz_support::Fail;

std::string Read(TextFile& file, int capacity) {
  Text line;
  ReadTextLine(file, line, capacity);
  Expect(line.length <= capacity, "a line longer than its capacity");
  return line.ToString();
}

fuzz_support::MemoryFile& Source() {
  static fuzz_support::MemoryFile file = fuzz_support::MakeMemoryFile("source");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Mostly tiny capacities; now and then any from 1 to 255.
  int capacity = data[0] < 192 ? 1 + data[0] % 8 : 1 + (data[0] - 192) * 4;
  std::size_t buffer = 1 + data[1] % 32;
  bool test_end_first = (data[2] & 1) != 0;  // EndOfText before every read
  std::size_t restart_after = data[2] >> 1;  // lines read before starting again
  std::string_view bytes = fuzz_support::AsText(data + 3, size - 3);

  fuzz_support::Fill(Source(), bytes);
  std::vector<std::string> expected = fuzz_support::SplitLines(bytes, static_cast<std::size_t>(capacity));

  TextFile file;
  AssignText(file, Source().path);
  SetTextBuffer(file, buffer);
  OpenTextRead(file);
  Expect(TakeIoError() == 0, "opening the file failed");

  // Part of the file, then a start from the first byte with the same buffer.
  for (std::size_t i = 0; i < restart_after && i < expected.size(); ++i) {
    if (Read(file, capacity) != expected[i]) Fail("line before the restart", expected[i]);
  }
  OpenTextRead(file);
  Expect(TakeIoError() == 0, "starting again failed");

  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (test_end_first) Expect(!EndOfText(file), "end of text before the last line");
    std::string line = Read(file, capacity);
    if (line != expected[i]) Fail("line differs from the line rules", expected[i], line);
  }
  Expect(EndOfText(file), "no end of text after the last line");
  Expect(Read(file, capacity).empty(), "a read after the end gave text");
  Expect(EndOfText(file), "end of text did not last");
  Expect(TakeIoError() == 0, "reading set a failure");
  CloseText(file);
  return 0;
}
