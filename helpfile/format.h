// The help file that the compiler writes and the IDE's help viewer reads.
//
// All numbers little-endian; a word is 16 bits. After a 40-byte signature
// block the file is a sequence of records: a type byte, a length word that
// counts the body, then the body. In file order:
//   signature block (40 bytes at 0)
//   header record      type 0, body 9 fixed bytes          at 40
//   compression record type 5, body: type 2 + 14 table bytes at 52
//   context record     type 1, body: word n, n 24-bit text record positions at 70
//   index record       type 4, body: word count, front-coded entries
//   description record type 6, body: FF FF, length byte, text, 0
//   per topic: text record (type 2, packed 4-bit codes) then
//              keyword record (type 3, 4 zero bytes, word k, k topic words)
// docs/format.md describes it record by record, with an example.
//
// Shared by the writer (compiler/) and the reader (helpfile/), so that both
// agree on every constant.
#pragma once

#include <cstddef>
#include <cstdint>

namespace helpformat {

inline constexpr unsigned char kSignature[40] = {
    0x54, 0x55, 0x52, 0x42, 0x4F, 0x20, 0x50, 0x41, 0x53, 0x43,
    0x41, 0x4C, 0x20, 0x48, 0x45, 0x4C, 0x50, 0x20, 0x46, 0x49,
    0x4C, 0x45, 0x2E, 0x00, 0x1A, 0x24, 0x2A, 0x24, 0x2A, 0x20,
    0x26, 0x26, 0x26, 0x26, 0x24, 0x2A, 0x24, 0x00, 0x34, 0x02};

inline constexpr unsigned char kHeaderBody[9] = {0x00, 0x00, 0x02, 0x00, 0x88,
                                                 0x13, 0x18, 0x50, 0x01};

enum RecordType : unsigned char {
  kHeaderRecord = 0,
  kContextRecord = 1,
  kTextRecord = 2,
  kKeywordRecord = 3,
  kIndexRecord = 4,
  kCompressionRecord = 5,
  kDescriptionRecord = 6,
};

inline constexpr std::size_t kRecordHeadSize = 3;  // type byte + length word
inline constexpr std::size_t kHeaderPosition = 40;
inline constexpr std::size_t kCompressionPosition = 52;
inline constexpr std::size_t kContextPosition = 70;
inline constexpr std::size_t kContextTablePosition = 75;

inline constexpr unsigned char kCompressionType = 2;
inline constexpr std::size_t kCompressionEntries = 14;  // entry 0 is always 0
// The characters counted for the table, so the only ones it can hold:
// 32 to 254, but not the tilde.
inline constexpr unsigned kFirstCounted = 32;
inline constexpr unsigned kLastCounted = 254;
constexpr bool CountedForTable(unsigned c) {
  return c >= kFirstCounted && c <= kLastCounted && c != '~';
}

// Codes of the nibble stream.
inline constexpr unsigned char kCodeEndOfLine = 0;
inline constexpr unsigned char kCodeRun = 14;
inline constexpr unsigned char kCodeLiteral = 15;
inline constexpr std::size_t kMaxRunPart = 17;  // repetitions one run code covers
inline constexpr std::size_t kMaxCodes = 20000;  // per topic, end sequence included

// Every topic's stream ends with: end of line, literal 0x01, end of line.
inline constexpr unsigned char kEndOfTopic[5] = {0, 15, 1, 0, 0};

// Character that stands for a keyword delimiter in topic text.
inline constexpr unsigned char kKeywordMark = 0x02;

// Index entry length byte: shared prefix in bits 5-7, own characters in 0-4.
inline constexpr unsigned kMaxSharedPrefix = 7;
inline constexpr unsigned kMaxOwnChars = 31;

inline constexpr unsigned char kKeywordRecordReserved[4] = {0, 0, 0, 0};
// The description record's body begins with this mark.
inline constexpr unsigned char kDescriptionMark[2] = {0xFF, 0xFF};
// A text record position in the context table: 3 bytes.
inline constexpr std::size_t kPositionSize = 3;

// Where a cross reference leads when its label names no topic: topic 2,
// even in files with fewer topics.
inline constexpr std::uint16_t kFallbackTopic = 2;

// Body lengths of the records whose length follows from what they hold.
constexpr std::size_t ContextBodySize(std::size_t topics) {
  return 2 + kPositionSize * topics;
}
constexpr std::size_t DescriptionBodySize(std::size_t text_length) {
  return sizeof kDescriptionMark + 1 + text_length + 1;  // mark, length byte, text, 0
}
constexpr std::size_t KeywordBodySize(std::size_t keywords) {
  return sizeof kKeywordRecordReserved + 2 + 2 * keywords;
}

// Limits of the fields that hold them.
inline constexpr std::size_t kMaxWord = 0xFFFF;
inline constexpr std::size_t kMaxTopics = 21844;  // the context record's length is a word
static_assert(ContextBodySize(kMaxTopics) <= kMaxWord && ContextBodySize(kMaxTopics + 1) > kMaxWord);
inline constexpr std::size_t kMaxIndexBody = kMaxWord;       // a length word
inline constexpr std::uint32_t kMaxTextPosition = 1u << 24;  // 24-bit positions
inline constexpr std::size_t kMaxDescription = 51;           // the characters the viewer takes
// The longest file: the last text record starts below 2^24 and holds at
// most 10,000 bytes of codes, and its keyword record's body fits a word.
inline constexpr std::size_t kMaxFileSize = (kMaxTextPosition - 1) + kRecordHeadSize +
                                            kMaxCodes / 2 + kRecordHeadSize + kMaxWord;

}  // namespace helpformat
