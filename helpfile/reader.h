// Reads a help file from its bytes and checks it record by record.
//
// The reader never opens files: callers hand it the whole file as bytes, so
// tests and tools can check files they built in memory.
//
// Two depths of reading. ScanHelpFile checks every record and keeps where
// each topic's text lies, but decodes no topic text, so a file of many
// topics opens in time proportional to its records; DecodeTopic then turns
// one topic's codes into lines when it is shown. ParseHelpFile is the full
// check: the scan and every topic decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/decode.h"
#include "helpfile/format.h"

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
  DecodedText text;  // codes and lines: filled by ParseHelpFile, empty after a scan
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

// The compiler's fallback for a cross reference whose label names no topic.
using helpformat::kFallbackTopic;

// The longest help file there can be; readers stop reading longer input
// and call it broken.
using helpformat::kMaxFileSize;

// Checks every record except the topics' code streams; topics come back
// with their positions, byte counts and keyword lists, and no text.
ParseResult ScanHelpFile(std::string_view bytes);

struct TopicResult {
  std::optional<DecodedText> text;  // set when the topic's codes are sound
  ParseError error;                 // meaningful only when `text` is empty
};

// Decodes topic `topic` of a file that ScanHelpFile accepted from the same
// `bytes`; a fault carries its offset in the file.
TopicResult DecodeTopic(std::string_view bytes, const HelpFile& file, std::size_t topic);

// Parses and checks the whole file, every topic decoded; gives the fault
// that stands first in the file.
ParseResult ParseHelpFile(std::string_view bytes);
ParseResult ParseHelpFile(const unsigned char* bytes, std::size_t length);

// "offset 123 (0x7B): message".
std::string FormatError(const ParseError& error);

}  // namespace helpfile
