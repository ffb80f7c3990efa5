// The help file reader on arbitrary bytes: it must answer every input with a
// parsed file or a fault inside the file, never read outside it, and never
// accept a file cut short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "helpfile/dump.h"
#include "helpfile/reader.h"

using fuzz_support::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  helpfile::ParseResult result = helpfile::ParseHelpFile(data, size);
  if (!result.file) {
    Expect(result.error.offset <= size, "a fault placed beyond the end of the file");
    Expect(!result.error.message.empty(), "a fault without a message");
    Expect(!helpfile::FormatError(result.error).empty(), "an empty fault line");
    return 0;
  }
  const helpfile::HelpFile& file = *result.file;
  Expect(file.size == size, "the parsed size is not the file's size");
  Expect(file.topics.size() == file.context.size(), "topics and context table disagree");
  for (std::size_t t = 0; t < file.topics.size(); ++t) {
    Expect(file.topics[t].position == file.context[t], "a topic not where the context table says");
    Expect(file.topics[t].position < size && file.topics[t].keyword_position < size,
           "a topic placed outside the file");
  }
  Expect(!helpfile::DumpHelpFile(file).empty(), "a valid file gave an empty dump");
  // Every valid file ends exactly with its last record: one byte less is a
  // file that did not get finished, and must not pass.
  Expect(!helpfile::ParseHelpFile(data, size - 1).file, "a file cut by one byte was accepted");
  return 0;
}
