/*
 * Reads the source line by line and sorts each line by its first byte into comment, command, index
 * entry or text. PassState holds what matters only while lines are read, and results go into the
 * run. Index entries gather in PassState until the last line, because they are put in order before
 * they move to the run. Character counts are likewise finished at the end: cleared of the bytes
 * that do not count, then used up to choose the compression table.
 */
#include "compiler/prescan.h"

#include <algorithm>

#include "common/number.h"
#include "common/runtime.h"
#include "compiler/index_list.h"
#include "helpfile/format.h"

namespace {

constexpr std::size_t kLabelValues = 65536;

struct PassState {
  bool in_index_section = false;
  bool index_seen = false;
  IndexList index;
  // Parentheses matter: braces would make a vector of one element, 65536, instead of 65536 zeros.
  std::vector<std::uint32_t> label_occurrences = std::vector<std::uint32_t>(kLabelValues);
};

// Shifts a label into 0 to 65535: -32768 takes slot 0, 32767 the last one.
std::size_t LabelSlot(std::int16_t label) {
  return static_cast<std::size_t>(label + 32768);
}

std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// The first topic with a label stays the one FindLabel gives, yet a repeat still becomes a topic
// of its own. Each line reports once per earlier occurrence, so a label used three times gives 0 +
// 1 + 2 = 3 reports.
void AddLabel(CompilerRun& run, PassState& pass, std::int16_t label) {
  std::uint32_t& earlier = pass.label_occurrences[LabelSlot(label)];
  for (std::uint32_t i = 0; i < earlier; ++i) Report(run, ReportKind::kDuplicateLabel);
  if (earlier == 0) run.first_topic[LabelSlot(label)] = static_cast<std::int32_t>(run.labels.size());
  ++earlier;
  run.labels.push_back(label);
  if (run.notes) run.notes->label_lines.push_back(run.source_line);
}

void HandleCommand(CompilerRun& run, PassState& pass) {
  // Any command line ends the index section, even an invalid one; only an index command opens it
  // again.
  pass.in_index_section = false;
  std::string_view line = run.line.View();
  if (EqualsUpper(line.substr(0, kDescriptionCommand.size()), kDescriptionCommand)) {
    Text text = MakeText(CommandText(line, kDescriptionCommand));
    run.description = UpToNul(text.View()).substr(0, helpformat::kMaxDescription);
    SetCurrentLine(run, text.View());
    if (run.notes) run.notes->description_line = run.source_line;
    Report(run, ReportKind::kDescriptionFound);
    return;
  }
  if (EqualsUpper(line.substr(0, kIndexCommand.size()), kIndexCommand)) {
    if (run.notes && !pass.index_seen) run.notes->first_index_line = run.source_line;
    pass.in_index_section = pass.index_seen = true;
    return;
  }
  if (std::optional<std::int16_t> label = LabelOfLine(line)) {
    AddLabel(run, pass, *label);
    return;
  }
  if (IsEndLine(line)) return;
  Report(run, ReportKind::kBadLabelOrCommand);
}

// Positions are 1-based, with 0 for no space. In "Copy block 12" the first space is 5 and the last
// 11, so the keyword is "Copy", the label text is "12" and the word between is dropped. Without a
// space the whole line is label text and the keyword is empty.
void HandleIndexLine(CompilerRun& run, PassState& pass) {
  std::string_view line = run.line.View();
  int first_space = CharPos(line, ' ');
  int last_space = LastCharPos(line, ' ');
  std::string_view label_text = last_space ? line.substr(static_cast<std::size_t>(last_space)) : line;
  ParsedNumber label = ParseInt16(label_text);
  // A label that does not parse is reported, but its value still goes through the lookup and into
  // the entry.
  if (!label.Ok()) Report(run, ReportKind::kBadIndexLabel);
  if (FindLabel(run, label.value) < 0) Report(run, ReportKind::kIndexLabelMissing);
  std::string_view keyword =
      UpToNul(line.substr(0, first_space ? static_cast<std::size_t>(first_space - 1) : 0));
  if (keyword.empty()) {
    Report(run, ReportKind::kIndexKeywordEmpty);
  } else {
    ++run.index_line_count;
    InsertIndexEntry(pass.index, label.value, keyword);
  }
  if (run.notes) {
    auto begin = static_cast<std::uint16_t>(last_space);
    run.notes->index_lines.push_back({run.source_line, std::string(keyword), begin,
                                      static_cast<std::uint16_t>(line.size()), label.value});
  }
}

// Every byte of a text line is counted, without a test per byte; the
// counters of bytes that do not count (below 32, the tilde, 255) are
// cleared once at the end of the pass.
void CountCharacters(CompilerRun& run) {
  std::uint16_t* counts = run.char_counts.data();
  const unsigned char* bytes = run.line.bytes;
  std::size_t length = run.line.length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    for (std::size_t k = 0; k < 8; ++k) ++counts[bytes[i + k]];
  }
  for (; i < length; ++i) ++counts[bytes[i]];
}

// The bytes that can take a table entry: from the blank to 254, the tilde
// excepted (its counter is cleared).
void ClearUncountedBytes(CompilerRun& run) {
  for (unsigned c = 0; c < run.char_counts.size(); ++c) {
    if (!helpformat::CountedForTable(c)) run.char_counts[c] = 0;
  }
}

void HandleLine(CompilerRun& run, PassState& pass) {
  if (run.line.Empty() || run.line.At(1) == kCommentMark) return;
  if (run.line.At(1) == kCommandMark) {
    HandleCommand(run, pass);
  } else if (pass.in_index_section) {
    HandleIndexLine(run, pass);
  } else {
    CountCharacters(run);
  }
}

}  // namespace

// Gives the label's first topic, counted from 0, or -1 for none. While the pass runs, it knows
// only the labels read so far.
int FindLabel(const CompilerRun& run, std::int16_t label) {
  if (run.first_topic.empty()) return -1;
  return run.first_topic[LabelSlot(label)];
}

void ChooseCompressionTable(CompilerRun& run) {
  run.compression_table[0] = 0;
  for (std::size_t entry = 1; entry < helpformat::kCompressionEntries; ++entry) {
    std::size_t best = 0;  // none: no byte below the blank is counted
    for (std::size_t c = helpformat::kFirstCounted; c <= helpformat::kLastCounted; ++c) {
      // The strict comparison keeps the lower byte on a tie: with e and t at 9 and a at 5, the
      // entries are e, t, a, and then a to the end.
      if (run.char_counts[c] > 0 && (best == 0 || run.char_counts[c] > run.char_counts[best])) best = c;
    }
    if (best == 0) {
      run.compression_table[entry] = run.compression_table[entry - 1];
    } else {
      run.compression_table[entry] = static_cast<std::uint8_t>(best);
      run.char_counts[best] = 0;
    }
  }
  run.compression_type = helpformat::kCompressionType;
}

bool PreScan(CompilerRun& run) {
  PassState pass;
  run.labels.clear();
  run.first_topic.assign(kLabelValues, -1);
  run.index_line_count = 0;
  run.char_counts.fill(0);
  while (true) {
    bool at_end = EndOfText(run.source);
    CheckIo();
    if (at_end) {
      // Stands in for the missing end line, so that the loop's test below is met.
      SetCurrentLine(run, kEndLine);
      Report(run, ReportKind::kNoEndLine);
    } else {
      ReadLine(run);
      HandleLine(run, pass);
    }
    if (IsEndLine(run.line.View())) break;
  }
  PutIndexInOrder(pass.index);
  run.index = std::move(pass.index.entries);
  run.index_keywords = std::move(pass.index.keywords);
  // Must come before the choice: the tilde lies inside the range searched there and could
  // otherwise win an entry.
  ClearUncountedBytes(run);
  ChooseCompressionTable(run);
  OpenTextRead(run.source);
  CheckIo();
  run.line_counter = 0;
  run.source_line = 0;
  // Sets the first pass's digest aside, so that the next reading builds its own from 0.
  run.first_pass_digest = run.pass_digest;
  run.pass_digest = 0;
  return pass.index_seen;
}
