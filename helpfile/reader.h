// Reads a help file from its bytes and checks it record by record.
//
// The reader never opens files: callers hand it the whole file as bytes, so
// tests and tools can check files they built in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/decode.h"

namespace helpfile {

struct IndexEntry {
  std::size_t position = 0;  // of the entry's length byte
  unsigned shared = 0;       // p: characters taken from the previous keyword
  std::string keyword;       // in full, front coding undone
  std::int16_t topic = -1;   // -1: no topic has the entry's label
};

struct Topic {
  std::size_t position = 0;          // of the text record; the context table entry
  std::size_t text_bytes = 0;        // body length of the text record
  std::size_t keyword_position = 0;  // of the keyword record
  DecodedText text;                  // codes and lines
  std::vector<std::uint16_t> keywords;  // target topic of each cross reference
};

struct HelpFile {
  std::size_t size = 0;  // bytes in the file
  CompressionTable compression{};
  std::vector<std::uint32_t> context;  // context table: text record positions
  std::size_t index_position = 0;
  std::vector<IndexEntry> index;
  std::size_t description_position = 0;
  std::string description;
  std::vector<Topic> topics;
};

struct ParseError {
  std::size_t offset = 0;  // byte offset in the file where the fault lies
  std::string message;
};

struct ParseResult {
  std::optional<HelpFile> file;  // set when the file is valid
  ParseError error;              // meaningful only when `file` is empty
};

// The compiler's fallback for a cross reference whose label names no topic:
// the keyword leads to topic number 2 even in files with fewer topics.
inline constexpr std::uint16_t kFallbackTopic = 2;

// Parses and checks the whole file; stops at the first inconsistency.
ParseResult ParseHelpFile(std::string_view bytes);
ParseResult ParseHelpFile(const unsigned char* bytes, std::size_t length);

// "offset 123 (0x7B): message".
std::string FormatError(const ParseError& error);

}  // namespace helpfile
