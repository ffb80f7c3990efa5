// Where things stand in a source, noted by the compiler's own passes for a
// program that shows the source to its author (the outline of a source).
// Kept only when a run asks for it; lines are 1-based and counted in 32
// bits, positions in a line 0-based.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeywordNote {
  std::uint32_t line = 0;
  std::uint32_t topic = 0;        // the topic it stands in, by pass 2's count
  std::uint16_t open = 0;         // the opening tilde
  std::uint16_t close = 0;        // the closing tilde; the line's length when the compiler closed it
  // The label's digits after the colon, [begin, end), empty when none; what
  // the closing tilde consumed ends at `label_end`. A keyword the compiler
  // closed has label_begin == close.
  std::uint16_t label_begin = 0;
  std::uint16_t label_end = 0;
  std::uint16_t target = 0;       // the topic it leads to, fallbacks included
};

struct IndexLineNote {
  std::uint32_t line = 0;
  std::string keyword;
  std::uint16_t label_begin = 0;  // the label text, [begin, end)
  std::uint16_t label_end = 0;
  std::int16_t label = 0;         // 0 when the label text did not parse
};

struct SourceNotes {
  std::vector<std::uint32_t> label_lines;  // pre-scan: the label line of each topic
  std::vector<IndexLineNote> index_lines;  // in source order
  std::uint32_t description_line = 0;      // the last description line; 0 when none
  std::uint32_t first_index_line = 0;      // the first %INDEX line; 0 when none
  std::uint32_t index_body_size = 0;       // between the passes: the index record's body in bytes
  std::vector<std::uint32_t> topic_last_lines;  // pass 2: the last line of each topic
  std::vector<KeywordNote> keywords;       // pass 2, in text order
  std::vector<std::uint32_t> report_lines; // the true line of each report
  // Where each line read from a source in memory starts in its bytes.
  std::vector<std::uint32_t> line_starts;
  std::uint16_t open_at = 0;               // the open keyword's tilde
};
