// The state of one compiler run, shared by its phases: the driver (files,
// line reading, report lines), the pre-scan (labels, description, index,
// compression table), the help file writer and the topic encoder. Each phase
// is a free function over this struct, so a test can drive any of them on a
// small source.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/binary_file.h"
#include "common/command_line.h"
#include "common/runtime.h"
#include "common/source_syntax.h"
#include "common/text.h"
#include "common/text_file.h"
#include "compiler/source_notes.h"
#include "compiler/compile.h"
#include "compiler/messages.h"

inline constexpr std::size_t kSourceBuffer = 32768;

// The index keywords, back to back in blocks of 4 KB that never move: a
// keyword does not cross a block, so each is one view, and the store grows
// without a copy of what it holds.
inline constexpr std::uint32_t kKeywordBlock = 4096;
struct KeywordStore {
  std::vector<std::vector<char>> blocks;
  std::uint32_t size = 0;  // where the next keyword goes: block * 4096 + offset
};

// Eight bytes an index line; its keyword is in the run's keyword store.
struct IndexEntry {
  std::uint32_t keyword_at = 0;     // in the keyword store; rises in reading order
  std::uint8_t keyword_length = 0;  // up to the first NUL, at most 159 bytes
  bool heads_group = false;         // read while no smaller keyword was listed
  std::int16_t label = 0;           // 0 when the label text did not parse
};
static_assert(sizeof(IndexEntry) == 8);

inline std::string_view Keyword(const KeywordStore& store, const IndexEntry& entry) {
  const std::vector<char>& block = store.blocks[entry.keyword_at / kKeywordBlock];
  return std::string_view(block.data() + entry.keyword_at % kKeywordBlock, entry.keyword_length);
}

struct CompilerRun {
  // Driver.
  CommandLine command_line;
  std::string source_name;  // the whole first argument
  std::optional<std::string_view> source_bytes;  // the source itself, instead of the named file
  TextFile source;
  Text line;                       // the current line, capacity 160
  std::uint16_t line_counter = 0;  // counts modulo 65536
  std::uint32_t source_line = 0;   // the same, in 32 bits
  SourceNotes* notes = nullptr;    // kept where a caller asks for them
  BinaryFile output;  // its sink chosen before the run: a file, memory or nothing
  // Where the banner, the file line and the report lines go: standard
  // output, or (collect_reports) the bytes and records below.
  bool collect_reports = false;
  std::string printed;
  std::vector<ReportRecord> reports;
  std::string report_line;  // the report line being put together

  // Pre-scan results.
  std::vector<std::int16_t> labels;   // the context-label table: topic number = position
  std::vector<std::int32_t> first_topic;  // label + 32768 -> first topic number, or -1
  std::string description;            // at most 51 characters
  std::deque<IndexEntry> index;       // in index order
  KeywordStore index_keywords;        // the keywords of `index`
  std::uint16_t index_line_count = 0;  // the entries: index lines with a keyword
  std::array<std::uint16_t, 256> char_counts{};
  std::uint8_t compression_type = 0;
  std::array<std::uint8_t, 14> compression_table{};

  // Help file writer and topic encoder.
  std::vector<std::uint32_t> positions;  // n + 1 entries; entry n is the context table
  std::vector<unsigned char> record;     // a record assembled before it is written
  std::array<std::uint8_t, 256> char_codes{};  // byte -> table code 1 to 13, 0: literal
  // Byte -> its codes, for encoding a line: the first, second and third code
  // in bits 0-7, 8-15 and 16-23, their number (1 or 3) in bits 24-31.
  std::array<std::uint32_t, 256> char_units{};
  std::array<std::uint32_t, 256> single_units{};  // the same, 0x15 standing alone as 0x05
  // The topic being encoded: its codes, two to a byte, low half first. The
  // count may pass the 20,000 codes that the buffer holds while a line is
  // tried; codes beyond the buffer are counted, not kept, and such a line is
  // taken back whole.
  std::array<std::uint8_t, 10000> nibbles{};
  std::uint32_t code_count = 0;
  std::vector<std::uint16_t> keywords;  // topic numbers, in text order
  bool keyword_open = false;
  bool topic_full = false;             // a line no longer fitted: the rest is left out
  std::vector<ReportKind> line_reports;  // held until the line is kept
  std::size_t topics_written = 0;      // the next topic's number
  bool in_topic = false;               // the second pass is inside a topic
  bool pass_ended = false;             // the second pass met its end line or the end of the data
  // A digest of the lines this pass has read, as the compiler holds them;
  // the second pass must read what the first read, or the source changed
  // in between.
  std::uint64_t pass_digest = 0;
  std::uint64_t first_pass_digest = 0;
};

/// Runs the whole compiler on `command_line` and ends the program.
[[noreturn]] void RunCompiler(CompilerRun& run);
/// The whole compilation in order: banner, open phase, pre-scan, head and
/// tables, every topic, the context table, files closed. Returns after a
/// fatal error too; only a run-time error stop ends the program.
void CompileSource(CompilerRun& run);

/// The digest of the lines read so far followed by `line`: eight bytes at a
/// time, so that both passes pay little for it; the last step takes in the
/// line's length, so that lines are told apart wherever they end.
inline std::uint64_t DigestLine(std::uint64_t digest, const Text& line) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  // The last word is read whole from the line's array, past its length.
  static_assert(kMaxTextLength >= kLineCapacity + 8);
  auto step = [&](std::uint64_t word) {
    digest = (digest ^ word) * kMultiplier;
    digest ^= digest >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= line.length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.bytes + i, 8);
    step(word);
  }
  std::uint64_t last = 0;  // up to seven bytes, and the length (at most 255) in the eighth
  if (i < line.length) {
    std::memcpy(&last, line.bytes + i, 8);
    last &= ~std::uint64_t{0} >> (64 - 8 * (line.length - i));
  }
  step(last ^ std::uint64_t{line.length} << 56);
  return digest;
}

/// Reads the next source line into the current line and counts it. Inline:
/// both passes call it for every line.
inline void ReadLine(CompilerRun& run) {
  if (run.notes && run.source.in_memory && run.source_line == run.notes->line_starts.size()) {
    run.notes->line_starts.push_back(
        static_cast<std::uint32_t>(run.source.memory_read - (run.source.end - run.source.next)));
  }
  ReadTextLine(run.source, run.line, kLineCapacity);
  CheckIo();
  run.pass_digest = DigestLine(run.pass_digest, run.line);
  ++run.line_counter;
  ++run.source_line;
}
/// Writes one report line: line counter, message, the current line quoted.
void Report(CompilerRun& run, ReportKind kind);
/// Places `text` in the current line (cut to its capacity).
void SetCurrentLine(CompilerRun& run, std::string_view text);

/// Opens the source and creates the help file; false, after a fatal report,
/// when either fails.
bool OpenFiles(CompilerRun& run);

/// The topic number of the first topic with `label`, or -1.
int FindLabel(const CompilerRun& run, std::int16_t label);
