#include "compiler/encoder.h"

#include <bit>
#include <cstring>

#include "common/number.h"
#include "common/runtime.h"
#include "helpfile/format.h"

namespace {

using namespace helpformat;

static_assert(std::tuple_size_v<decltype(CompilerRun::nibbles)> * 2 == kMaxCodes);

// The label a keyword takes when its own is missing (kFallbackTopic is where
// a label that names no topic leads).
constexpr std::int16_t kFallbackLabel = 2;

constexpr unsigned char kTilde = '~';
constexpr unsigned char kReplacedChar = 0x15;  // shown as 0x05 when it stands alone
constexpr unsigned char kReplacement = 0x05;
constexpr int kLabelDigits = 5;

// The codes of one line, one code to a byte, before they are packed into
// the topic's stream; held as pairs, so that packing reads two at a time.
// A character gives at most three codes, the end of the line at most four
// more, the topic's odd last code one; stores are four bytes wide.
struct LineCodes {
  std::uint16_t pairs[(3 * kMaxTextLength + 16) / 2];
  std::uint8_t* const codes = reinterpret_cast<std::uint8_t*>(pairs);
  std::uint32_t count = 0;

  LineCodes() = default;
  LineCodes(const LineCodes&) = delete;
  LineCodes& operator=(const LineCodes&) = delete;
};

void Put(LineCodes& out, unsigned code) {
  out.codes[out.count++] = static_cast<std::uint8_t>(code);
}

// Stores the codes of one character at `put` and moves past them; four
// bytes are written, the last of them, or the last three, left over.
void PutUnits(std::uint8_t*& put, std::uint32_t units) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(put, &units, sizeof units);
  } else {
    put[0] = static_cast<std::uint8_t>(units);
    put[1] = static_cast<std::uint8_t>(units >> 8);
    put[2] = static_cast<std::uint8_t>(units >> 16);
  }
  put += units >> 24;
}

void PutUnits(LineCodes& out, std::uint32_t units) {
  std::uint8_t* put = out.codes + out.count;
  PutUnits(put, units);
  out.count = static_cast<std::uint32_t>(put - out.codes);
}

// A line's reports wait until the line is known to fit: a line that is left
// out is reported as too long, and nothing else about it would be true.
void LineReport(CompilerRun& run, ReportKind kind) {
  run.line_reports.push_back(kind);
}

void EncodeRun(CompilerRun& run, LineCodes& out, unsigned char c, int repeats) {
  std::uint32_t units = run.char_units[c];
  Put(out, kCodeRun);
  while (repeats > static_cast<int>(kMaxRunPart)) {
    Put(out, kMaxRunPart - 2);
    PutUnits(out, units);
    repeats -= static_cast<int>(kMaxRunPart);
    Put(out, kCodeRun);
  }
  if (repeats >= 2) {
    Put(out, static_cast<unsigned>(repeats - 2));
  } else {
    --out.count;  // the run code taken back
  }
  PutUnits(out, units);
}

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// After a closing tilde: ":" and digits give the label (its first five
// digits count); anything else leads to the fallback label. Returns the
// first position not consumed (0-based).
// A closed keyword where the outline asks for it; AddKeyword fills in its
// target.
void NoteKeyword(CompilerRun& run, int close, int label_begin, int label_end) {
  SourceNotes& notes = *run.notes;
  notes.keywords.push_back({run.source_line, static_cast<std::uint32_t>(notes.topic_last_lines.size()),
                            notes.open_at, static_cast<std::uint16_t>(close),
                            static_cast<std::uint16_t>(label_begin), static_cast<std::uint16_t>(label_end), 0});
}

int ReadKeywordLabel(CompilerRun& run, const unsigned char* text, int length, int p) {
  int close = p - 1;
  if (p < length && text[p] == ':') {
    ++p;
    char digits[kLabelDigits];
    int kept = 0;
    for (; p < length && IsDigit(text[p]); ++p) {
      if (kept < kLabelDigits) digits[kept++] = static_cast<char>(text[p]);
    }
    if (kept > 0) {
      if (run.notes) NoteKeyword(run, close, close + 2, p);
      AddKeyword(run, ParseInt16(std::string_view(digits, static_cast<std::size_t>(kept))).value);
      return p;
    }
  }
  LineReport(run, ReportKind::kRefLabelMissing);
  if (run.notes) NoteKeyword(run, close, p, p);
  AddKeyword(run, kFallbackLabel);
  return p;
}

// A group of k tildes stands for k - 1 tilde characters; a lone tilde opens
// or closes a keyword. Returns the first position not consumed (0-based).
int EncodeTilde(CompilerRun& run, LineCodes& out, const unsigned char* text, int length, int p) {
  int end = p + 1;
  while (end < length && text[end] == kTilde) ++end;
  if (end - p >= 2) {
    for (int i = p + 1; i < end; ++i) PutUnits(out, run.char_units[kTilde]);
    return end;
  }
  PutUnits(out, run.char_units[kKeywordMark]);
  run.keyword_open = !run.keyword_open;
  if (run.notes && run.keyword_open) run.notes->open_at = static_cast<std::uint16_t>(p);
  return run.keyword_open ? end : ReadKeywordLabel(run, text, length, end);
}

// Bit 7 of each byte is set where `word` has a zero byte; exact for the
// lowest such byte, which is all that is asked of it.
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kLowBits) & ~word & kHighBits;
}

std::uint64_t Load8(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Bit 7 of byte k is set where byte k of the line, from `p` on, needs a
// second look: a tilde, or the first of two equal characters.
std::uint64_t SpecialBytes(const unsigned char* text, int p) {
  std::uint64_t word = Load8(text + p);
  return ZeroBytes(word ^ Load8(text + p + 1)) | ZeroBytes(word ^ (kLowBits * kTilde));
}

// Characters that stand alone, from `p` up to the next one that needs a
// second look or the end; returns where it stopped. `text` has a tilde
// after its end.
int EncodeSingles(const CompilerRun& run, const unsigned char* text, int length, int p, std::uint8_t*& put) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; length - p >= 8; p += 8) {
      std::uint64_t special = SpecialBytes(text, p);
      if (special) {
        int stop = p + std::countr_zero(special) / 8;
        for (; p < stop; ++p) PutUnits(put, run.single_units[text[p]]);
        return p;
      }
      std::uint64_t word = Load8(text + p);
      for (int k = 0; k < 8; ++k) PutUnits(put, run.single_units[(word >> (8 * k)) & 0xFF]);
    }
  }
  for (; text[p] != kTilde && text[p] != text[p + 1]; ++p) PutUnits(put, run.single_units[text[p]]);
  return p;
}

void EncodeLineCodes(CompilerRun& run, LineCodes& out) {
  // The line with a tilde after its end, which stops a stretch of single
  // characters and cannot be the second of a run: in place when the line
  // has room for it (bytes past the length are no part of it).
  unsigned char copy[kMaxTextLength + 1];
  const int length = run.line.length;
  unsigned char* text = run.line.bytes;
  if (length == kMaxTextLength) {
    std::memcpy(copy, text, kMaxTextLength);
    text = copy;
  }
  text[length] = kTilde;
  int p = 0;
  while (p < length) {
    std::uint8_t* put = out.codes + out.count;
    p = EncodeSingles(run, text, length, p, put);
    out.count = static_cast<std::uint32_t>(put - out.codes);
    if (p == length) break;
    unsigned char c = text[p];
    if (c == kTilde) {
      p = EncodeTilde(run, out, text, length, p);
      continue;
    }
    int end = p + 1;
    while (end < length && text[end] == c) ++end;
    EncodeRun(run, out, c, end - p);
    p = end;
  }
  if (run.keyword_open) {
    LineReport(run, ReportKind::kRefNotEnded);
    PutUnits(out, run.char_units[kKeywordMark]);
    if (run.notes) NoteKeyword(run, length, length, length);
    AddKeyword(run, kFallbackLabel);
    run.keyword_open = false;
  }
  Put(out, kCodeEndOfLine);
}

// A line's codes start with the topic's last code when the topic has an odd
// number of codes, so that they pack into whole bytes from there on.
void StartLineCodes(const CompilerRun& run, LineCodes& line) {
  if (run.code_count % 2) {
    line.codes[0] = run.nibbles[run.code_count / 2] & 0x0F;
    line.count = 1;
  }
}

std::uint32_t LineCodeCount(const CompilerRun& run, const LineCodes& line) {
  return line.count - run.code_count % 2;
}

// Packs the line's codes into the topic's stream, two to a byte, low half
// first; an odd last code gets a byte of its own with 0 in the high half.
void AppendCodes(CompilerRun& run, const LineCodes& line) {
  std::uint8_t* bytes = run.nibbles.data() + run.code_count / 2;
  std::uint32_t pairs = line.count / 2;
  if constexpr (std::endian::native == std::endian::little) {
    for (std::uint32_t i = 0; i < pairs; ++i) {
      std::uint16_t pair = line.pairs[i];
      bytes[i] = static_cast<std::uint8_t>(pair | (pair >> 4));
    }
  } else {
    for (std::uint32_t i = 0; i < pairs; ++i) {
      bytes[i] = static_cast<std::uint8_t>(line.codes[2 * i] | (line.codes[2 * i + 1] << 4));
    }
  }
  if (line.count % 2) bytes[pairs] = line.codes[line.count - 1];
  run.code_count += LineCodeCount(run, line);
}

void StartTopic(CompilerRun& run) {
  run.code_count = 0;
  run.keywords.clear();
  run.keyword_open = false;
  run.topic_full = false;
}

std::uint32_t UnitsOf(const CompilerRun& run, unsigned char c) {
  unsigned code = run.char_codes[c];
  if (code != 0) return code | 1u << 24;
  return kCodeLiteral | (c & 0x0Fu) << 8 | (c >> 4) << 16 | 3u << 24;
}

}  // namespace

void PrepareEncoder(CompilerRun& run) {
  run.char_codes.fill(0);
  // From the last entry to the first, so that the first equal entry wins.
  for (unsigned entry = kCompressionEntries - 1; entry >= 1; --entry) {
    run.char_codes[run.compression_table[entry]] = static_cast<std::uint8_t>(entry);
  }
  for (unsigned c = 0; c < 256; ++c) run.char_units[c] = UnitsOf(run, static_cast<unsigned char>(c));
  run.single_units = run.char_units;
  run.single_units[kReplacedChar] = run.char_units[kReplacement];
}

void PutCode(CompilerRun& run, unsigned code) {
  std::uint32_t at = run.code_count++;
  if (at >= kMaxCodes) return;
  std::uint8_t& byte = run.nibbles[at / 2];
  if (at % 2 == 0) {
    byte = static_cast<std::uint8_t>(code);
  } else {
    byte = static_cast<std::uint8_t>((byte & 0x0F) | (code << 4));
  }
}

void EncodeChar(CompilerRun& run, unsigned char c) {
  unsigned code = run.char_codes[c];
  if (code != 0) {
    PutCode(run, code);
    return;
  }
  PutCode(run, kCodeLiteral);
  PutCode(run, c & 0x0F);
  PutCode(run, c >> 4);
}

void AddKeyword(CompilerRun& run, std::int16_t label) {
  int topic = FindLabel(run, label);
  if (topic < 0) {
    LineReport(run, ReportKind::kRefTargetMissing);
    topic = kFallbackTopic;
  }
  run.keywords.push_back(static_cast<std::uint16_t>(topic));
  if (run.notes) run.notes->keywords.back().target = static_cast<std::uint16_t>(topic);
}

void EncodeTopicLine(CompilerRun& run) {
  if (run.topic_full) return;
  std::size_t keywords_before = run.keywords.size();
  run.line_reports.clear();
  LineCodes line;
  StartLineCodes(run, line);
  EncodeLineCodes(run, line);
  if (run.code_count + LineCodeCount(run, line) + sizeof kEndOfTopic > kMaxCodes) {
    if (run.notes) run.notes->keywords.resize(run.notes->keywords.size() - (run.keywords.size() - keywords_before));
    run.keywords.resize(keywords_before);
    run.line_reports.clear();
    run.topic_full = true;
    Report(run, ReportKind::kTopicTooLong);
    return;
  }
  AppendCodes(run, line);
  for (ReportKind kind : run.line_reports) Report(run, kind);
  run.line_reports.clear();
}

void EndTopicCodes(CompilerRun& run) {
  for (unsigned char code : kEndOfTopic) PutCode(run, code);
}

void StartTopicPass(CompilerRun& run) {
  PrepareEncoder(run);
  StartTopic(run);
  run.in_topic = false;
  run.pass_ended = false;
}

bool EncodeNextTopic(CompilerRun& run) {
  StartTopic(run);
  while (!run.pass_ended) {
    bool at_end = EndOfText(run.source);
    CheckIo();
    if (at_end) {  // as at the end line, which the pre-scan reported missing
      run.pass_ended = true;
      break;
    }
    ReadLine(run);
    // Any command line ends the open topic; a label line opens the next.
    // The pre-scan stops where EndsPass does, so both passes see the same
    // topics.
    bool closes_topic = false;
    if (!run.line.Empty() && run.line.At(1) == kCommandMark) {
      closes_topic = run.in_topic;
      run.in_topic = IsLabelLine(run.line.View());
    } else if (run.in_topic) {
      EncodeTopicLine(run);
    }
    run.pass_ended = EndsPass(run.line.View());
    if (closes_topic) {
      if (run.notes) run.notes->topic_last_lines.push_back(run.source_line - 1);
      EndTopicCodes(run);
      return true;
    }
  }
  if (!run.in_topic) return false;
  run.in_topic = false;
  if (run.notes) run.notes->topic_last_lines.push_back(run.source_line);
  EndTopicCodes(run);
  return true;
}
