/*
 * Assembles the help file's records in run.record and writes each out as a block. The file head
 * and the tables come first, then WriteTopic runs once per topic, and FixContextTable fills in the
 * positions gathered on the way. run.positions links these steps: one slot per topic, plus a last
 * slot for where the context table itself lies. Sizes are written ahead of the bodies they
 * describe, so the size functions must agree with what the writers put out.
 */
#include "compiler/layout.h"

#include <algorithm>

#include "common/runtime.h"
#include "helpfile/format.h"

namespace {

using namespace helpformat;

void PutByte(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value));
}

// Low byte first; bits above the sixteenth are dropped without notice, so callers must pass values
// that fit.
void PutWord(std::vector<unsigned char>& out, unsigned value) {
  PutByte(out, value & 0xFF);
  PutByte(out, (value >> 8) & 0xFF);
}

void PutBytes(std::vector<unsigned char>& out, const void* bytes, std::size_t count) {
  const unsigned char* from = static_cast<const unsigned char*>(bytes);
  out.insert(out.end(), from, from + count);
}

// The assembled record goes out as one block.
void WriteRecord(CompilerRun& run) {
  WriteBlock(run.output, run.record.data(), run.record.size());
  CheckIo();
  // Each record starts from an empty buffer. Bytes still waiting here are not yet in the file, so
  // Position must be asked only after WriteRecord.
  run.record.clear();
}

std::int64_t Position(CompilerRun& run) {
  std::int64_t at = FilePosition(run.output);
  CheckIo();
  return at;
}

void Seek(CompilerRun& run, std::int64_t position) {
  SeekFile(run.output, position);
  CheckIo();
}

void WriteContextRecord(CompilerRun& run) {
  std::size_t n = run.labels.size();
  PutByte(run.record, kContextRecord);
  PutWord(run.record, static_cast<unsigned>(ContextBodySize(n)));
  PutWord(run.record, static_cast<unsigned>(n));
  WriteRecord(run);
  run.positions.assign(n + 1, 0);
  // The extra last slot keeps the table's own file position, taken after the record's head is out
  // and before the reserved bytes.
  run.positions[n] = static_cast<std::uint32_t>(Position(run));
  // Reserved: FixContextTable overwrites every entry.
  run.record.assign(kPositionSize * n, 0);
  WriteRecord(run);
}

void WriteIndexRecord(CompilerRun& run) {
  // The length word is patched once the entries are out; until then it
  // holds the entry count.
  PutByte(run.record, kIndexRecord);
  PutWord(run.record, run.index_line_count);
  WriteRecord(run);
  std::int64_t body_start = Position(run);

  PutWord(run.record, run.index_line_count);
  std::string_view previous;
  for (const IndexEntry& entry : run.index) {
    std::string_view keyword = Keyword(run.index_keywords, entry);
    FrontCode code = FrontCodeKeyword(previous, keyword);
    // Shared count in the top three bits, own count in the low five: "abd" after "abc" shares 2
    // and adds 1, giving 2 * 32 + 1 = 65.
    PutByte(run.record, code.shared * 32 + code.own);
    PutBytes(run.record, keyword.data() + code.shared, code.own);
    // FindLabel gives a negative number for a label that no topic has; the cast wraps it, so -1
    // would be stored as 0xFFFF.
    PutWord(run.record, static_cast<std::uint16_t>(FindLabel(run, entry.label)));
    previous = keyword;
  }
  WriteRecord(run);

  std::int64_t body_end = Position(run);
  // The length word is the two bytes just before the body. After the patch the position must
  // return to the body's end, or the next record would overwrite the entries.
  Seek(run, body_start - 2);
  PutWord(run.record, static_cast<unsigned>(body_end - body_start));
  WriteRecord(run);
  Seek(run, body_end);
}

void WriteDescriptionRecord(CompilerRun& run) {
  std::size_t length = run.description.size();
  PutByte(run.record, kDescriptionRecord);
  PutWord(run.record, static_cast<unsigned>(DescriptionBodySize(length)));
  PutBytes(run.record, kDescriptionMark, sizeof kDescriptionMark);
  // The length has a single byte, so the description must not exceed 255 characters.
  PutByte(run.record, static_cast<unsigned>(length));
  PutBytes(run.record, run.description.data(), length);
  PutByte(run.record, 0);
  WriteRecord(run);
}

// A text record that no 24-bit position can name: the report says so, and
// the help file is emptied so that nothing half-written can be misread.
void RefuseTooLarge(CompilerRun& run) {
  Report(run, ReportKind::kHelpFileTooLarge);
  DiscardHelpFile(run);
}

}  // namespace

void DiscardHelpFile(CompilerRun& run) {
  Seek(run, 0);
  TruncateBinaryFile(run.output);
  CheckIo();
}

bool WithinHelpFileLimits(CompilerRun& run) {
  // Noted before the checks, so the size is there even when the source is refused.
  if (run.notes) run.notes->index_body_size = static_cast<std::uint32_t>(IndexBodySize(run));
  ReportKind refusal;
  if (run.labels.size() > kMaxTopics) {
    refusal = ReportKind::kTooManyTopics;
  } else if (IndexBodySize(run) > kMaxIndexBody) {
    refusal = ReportKind::kIndexTooLarge;
  } else {
    return true;
  }
  // Cleared so that the report quotes no source line: the refusal concerns the whole source.
  SetCurrentLine(run, "");
  Report(run, refusal);
  return false;
}

FrontCode FrontCodeKeyword(std::string_view previous, std::string_view keyword) {
  std::size_t common = std::min(previous.size(), keyword.size());
  std::size_t same = 0;
  while (same < common && previous[same] == keyword[same]) ++same;
  FrontCode code;
  code.shared = static_cast<unsigned>(std::min<std::size_t>(same, kMaxSharedPrefix));
  // Characters beyond both caps are left out of the help file.
  code.own = static_cast<unsigned>(std::min<std::size_t>(keyword.size() - code.shared, kMaxOwnChars));
  return code;
}

std::size_t IndexBodySize(const CompilerRun& run) {
  // Must mirror WriteIndexRecord: 2 bytes for the entry count, then per entry one front-code byte,
  // its own characters and a 2-byte topic. "abc" and "abd" give 2 + 6 + 4 = 12.
  std::size_t size = 2;
  std::string_view previous;
  for (const IndexEntry& entry : run.index) {
    std::string_view keyword = Keyword(run.index_keywords, entry);
    size += 3 + FrontCodeKeyword(previous, keyword).own;
    previous = keyword;
  }
  return size;
}

void WriteFileHead(CompilerRun& run) {
  PutBytes(run.record, kSignature, sizeof kSignature);
  PutByte(run.record, kHeaderRecord);
  PutWord(run.record, sizeof kHeaderBody);
  PutBytes(run.record, kHeaderBody, sizeof kHeaderBody);
  PutByte(run.record, kCompressionRecord);
  // The added 1 is the compression type byte ahead of the table.
  PutWord(run.record, 1 + kCompressionEntries);
  PutByte(run.record, run.compression_type);
  PutBytes(run.record, run.compression_table.data(), kCompressionEntries);
  WriteRecord(run);
}

void WriteTables(CompilerRun& run) {
  WriteContextRecord(run);
  WriteIndexRecord(run);
  WriteDescriptionRecord(run);
}

bool WriteTopic(CompilerRun& run) {
  // The last slot is not a topic's: with 3 labels there are 4 slots, and a fourth topic is skipped
  // before it can overwrite the table's position.
  if (run.topics_written + 1 >= run.positions.size()) return true;
  std::int64_t start = Position(run);
  if (start >= static_cast<std::int64_t>(kMaxTextPosition)) {
    RefuseTooLarge(run);
    return false;
  }
  run.positions[run.topics_written] = static_cast<std::uint32_t>(start);
  // Two codes share a byte, rounded up: 5 codes take 3 bytes.
  std::size_t text_bytes = (run.code_count + 1) / 2;
  PutByte(run.record, kTextRecord);
  PutWord(run.record, static_cast<unsigned>(text_bytes));
  PutBytes(run.record, run.nibbles.data(), text_bytes);
  PutByte(run.record, kKeywordRecord);
  PutWord(run.record, static_cast<unsigned>(KeywordBodySize(run.keywords.size())));
  PutBytes(run.record, kKeywordRecordReserved, sizeof kKeywordRecordReserved);
  PutWord(run.record, static_cast<unsigned>(run.keywords.size()));
  for (std::uint16_t topic : run.keywords) PutWord(run.record, topic);
  WriteRecord(run);
  ++run.topics_written;
  return true;
}

void FixContextTable(CompilerRun& run) {
  std::size_t n = run.positions.size() - 1;
  // Needs WriteTables to have run, as it reads the table's place from the last slot. The file
  // position is left just after the table, not at the file's end.
  Seek(run, run.positions[n]);
  for (std::size_t topic = 0; topic < n; ++topic) {
    std::uint32_t at = run.positions[topic];
    PutByte(run.record, at & 0xFF);
    PutByte(run.record, (at >> 8) & 0xFF);
    PutByte(run.record, (at >> 16) & 0xFF);
  }
  WriteRecord(run);
}
