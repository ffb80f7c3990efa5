// Turns a topic's packed 4-bit codes back into its lines of text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/format.h"

namespace helpfile {

// Entries 0 to 13 of the compression record: code k (1 to 13) stands for
// entry k.
using CompressionTable = std::array<unsigned char, helpformat::kCompressionEntries>;

struct DecodedText {
  std::vector<unsigned char> codes;  // the c codes, the end-of-topic sequence included
  // The topic's lines, without the end-of-topic sequence; keyword delimiters
  // stay as the character 0x02.
  std::vector<std::string> lines;
};

struct DecodeError {
  std::size_t code_index = 0;  // number of the offending code in the stream
  std::string message;
};

struct DecodeResult {
  DecodedText text;
  std::optional<DecodeError> error;
};

// Decodes a text record body; stops at the first code that breaks the code
// rules or when the stream does not end with the end-of-topic sequence.
DecodeResult DecodeText(std::string_view body, const CompressionTable& table);

}  // namespace helpfile
