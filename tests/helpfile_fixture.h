// A small help file written out byte by byte, and a builder for variants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace helpfile_fixture {

// Three topics: "A"; one line holding a cross reference around a run of two
// A's, leading to topic 0; and an empty topic. Index Assign -> 0,
// Assigned -> 1, Assignment -> no topic. Description "Help".
//
//   0 signature        40 header          52 compression (A first)
//  70 context (n = 3)  84 index           110 description
// 121 topic 0          137 topic 1         159 topic 2      174 end
inline std::string ValidFile() {
  return testing_support::FromHex(
      // signature block
      "54 55 52 42 4F 20 50 41 53 43 41 4C 20 48 45 4C 50 20 46 49"
      "4C 45 2E 00 1A 24 2A 24 2A 20 26 26 26 26 24 2A 24 00 34 02"
      // header, compression record: type 2, entry 0, then A etaonisrhld
      "00 09 00 00 00 02 00 88 13 18 50 01"
      "05 0F 00 02 00 41 20 65 74 61 6F 6E 69 73 72 68 6C 64"
      // context record: n = 3, positions 121, 137, 159
      "01 0B 00 03 00 79 00 00 89 00 00 9F 00 00"
      // index record: 3 entries, front coded
      "04 17 00 03 00"
      "06 41 73 73 69 67 6E 00 00"
      "C2 65 64 01 00"
      "C4 6D 65 6E 74 FF FF"
      // description record
      "06 08 00 FF FF 04 48 65 6C 70 00"
      // topic 0: codes 1 0 | 0 15 1 0 0
      "02 04 00 01 F0 01 00"
      "03 06 00 00 00 00 00 00 00"
      // topic 1: codes 15 2 0 | 14 0 1 | 15 2 0 | 0 | 0 15 1 0 0, pad
      "02 08 00 2F E0 10 2F 00 F0 01 00"
      "03 08 00 00 00 00 00 01 00 00 00"
      // topic 2: no lines
      "02 03 00 F0 01 00"
      "03 06 00 00 00 00 00 00 00");
}

// Packs codes two to a byte, low half first; an odd count gets a 0 pad.
inline std::string Pack(const std::vector<int>& codes) {
  std::string bytes;
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    int high = i + 1 < codes.size() ? codes[i + 1] : 0;
    bytes.push_back(static_cast<char>(codes[i] | (high << 4)));
  }
  return bytes;
}

inline std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Record(unsigned char type, const std::string& body) {
  return std::string(1, static_cast<char>(type)) + Word(static_cast<unsigned>(body.size())) +
         body;
}

struct TopicSpec {
  std::vector<int> codes;  // the whole stream, end-of-topic sequence included
  std::vector<unsigned> keywords;
};

// A file with the fixed head, compression entry 1 = A, the given raw index
// entries (after the count word), description and topics, and a context
// table that points at the topics.
inline std::string BuildFile(unsigned entry_count, const std::string& entries,
                             const std::string& description,
                             const std::vector<TopicSpec>& topics) {
  std::string head = ValidFile().substr(0, 70);
  std::string tables =
      Record(4, Word(entry_count) + entries) +
      Record(6, "\xFF\xFF" + std::string(1, static_cast<char>(description.size())) +
                    description + std::string(1, '\0'));
  std::size_t position = head.size() + 5 + 3 * topics.size() + tables.size();
  std::string context = Word(static_cast<unsigned>(topics.size()));
  std::string body;
  for (const TopicSpec& topic : topics) {
    std::size_t at = position + body.size();
    context += std::string{static_cast<char>(at & 0xFF), static_cast<char>((at >> 8) & 0xFF),
                           static_cast<char>((at >> 16) & 0xFF)};
    std::string keywords = std::string(4, '\0') + Word(static_cast<unsigned>(topic.keywords.size()));
    for (unsigned k : topic.keywords) keywords += Word(k);
    body += Record(2, Pack(topic.codes)) + Record(3, keywords);
  }
  return head + Record(1, context) + tables + body;
}

// Terminal controls a keyword can hold (31 bytes at most): set the window
// title, clear the screen, move the cursor, return and back up.
inline const std::string kControlKeyword = "\x1B]2;OWNED\x07\x1B[2J\x1B[H\r\b\n\x9B" "1m";

// A file whose one topic is "A" and whose one index entry, kControlKeyword,
// leads to topic 7: broken, and the reader's message names the keyword.
inline std::string ControlKeywordFile() {
  std::string entry = std::string(1, static_cast<char>(kControlKeyword.size())) + kControlKeyword + Word(7);
  return BuildFile(1, entry, "", {{{1, 0, 0, 15, 1, 0, 0}, {}}});
}

}  // namespace helpfile_fixture
