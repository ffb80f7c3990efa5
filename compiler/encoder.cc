#include "compiler/encoder.h"

#include "common/number.h"
#include "common/runtime.h"
#include "compiler/layout.h"
#include "helpfile/format.h"

namespace {

using namespace helpformat;

static_assert(std::tuple_size_v<decltype(CompilerRun::nibbles)> * 2 == kMaxCodes);

// Where a keyword's own label is missing or names no topic.
constexpr std::int16_t kFallbackLabel = 2;
constexpr std::uint16_t kFallbackTopic = 2;

constexpr unsigned char kTilde = '~';
constexpr unsigned char kReplacedChar = 0x15;  // shown as 0x05 when it stands alone
constexpr unsigned char kReplacement = 0x05;
constexpr int kLabelDigits = 5;

// A line's reports wait until the line is known to fit: a line that is left
// out is reported as too long, and nothing else about it would be true.
void LineReport(CompilerRun& run, std::string_view message) {
  run.line_reports.push_back(message);
}

void TakeBackCode(CompilerRun& run) {
  --run.code_count;
}

void EncodeRun(CompilerRun& run, unsigned char c, int repeats) {
  PutCode(run, kCodeRun);
  while (repeats > static_cast<int>(kMaxRunPart)) {
    PutCode(run, kMaxRunPart - 2);
    EncodeChar(run, c);
    repeats -= static_cast<int>(kMaxRunPart);
    PutCode(run, kCodeRun);
  }
  if (repeats >= 2) {
    PutCode(run, static_cast<unsigned>(repeats - 2));
  } else {
    TakeBackCode(run);
  }
  EncodeChar(run, c);
}

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// After a closing tilde: ":" and digits give the label (its first five
// digits count); anything else leads to the fallback label. Returns the
// first position not consumed.
int ReadKeywordLabel(CompilerRun& run, int p) {
  const Text& line = run.line;
  if (p <= line.length && line.At(p) == ':') {
    ++p;
    char digits[kLabelDigits];
    int kept = 0;
    for (; p <= line.length && IsDigit(line.At(p)); ++p) {
      if (kept < kLabelDigits) digits[kept++] = static_cast<char>(line.At(p));
    }
    if (kept > 0) {
      AddKeyword(run, ParseInt16(std::string_view(digits, static_cast<std::size_t>(kept))).value);
      return p;
    }
  }
  LineReport(run, "Context label not found after keyword");
  AddKeyword(run, kFallbackLabel);
  return p;
}

// A group of k tildes stands for k - 1 tilde characters; a lone tilde opens
// or closes a keyword. Returns the first position not consumed.
int EncodeTilde(CompilerRun& run, int p) {
  const Text& line = run.line;
  int end = p + 1;
  while (end <= line.length && line.At(end) == kTilde) ++end;
  if (end - p >= 2) {
    for (int i = p + 1; i < end; ++i) EncodeChar(run, kTilde);
    return end;
  }
  EncodeChar(run, kKeywordMark);
  run.keyword_open = !run.keyword_open;
  return run.keyword_open ? end : ReadKeywordLabel(run, end);
}

void EncodeLineCodes(CompilerRun& run) {
  const Text& line = run.line;
  int p = 1;
  while (p <= line.length) {
    unsigned char c = line.At(p);
    if (c == kTilde) {
      p = EncodeTilde(run, p);
      continue;
    }
    int end = p + 1;
    while (end <= line.length && line.At(end) == c) ++end;
    if (end - p >= 2) {
      EncodeRun(run, c, end - p);
    } else {
      EncodeChar(run, c == kReplacedChar ? kReplacement : c);
    }
    p = end;
  }
  if (run.keyword_open) {
    LineReport(run, "End of Keyword not found");
    EncodeChar(run, kKeywordMark);
    AddKeyword(run, kFallbackLabel);
    run.keyword_open = false;
  }
  PutCode(run, kCodeEndOfLine);
}

bool IsLabelLine(const Text& line) {
  return !line.Empty() && line.At(1) == '%' &&
         ParseInt16(SubText(line.View(), 2, kMaxTextLength).View()).Ok();
}

// The pre-scan stops at the same lines, so both passes see the same topics.
bool EndsPass(const Text& line) {
  std::string_view text = line.View();
  if (EqualsUpper(text, "%END")) return true;
  return EqualsUpper(SubText(text, 1, 12).View(), "%DESCRIPTION") &&
         EqualsUpper(SubText(text, 14, kMaxTextLength).View(), "%END");
}

void StartTopic(CompilerRun& run) {
  run.code_count = 0;
  run.keywords.clear();
  run.keyword_open = false;
  run.topic_full = false;
}

}  // namespace

void PrepareEncoder(CompilerRun& run) {
  run.char_codes.fill(0);
  // From the last entry to the first, so that the first equal entry wins.
  for (unsigned entry = kCompressionEntries - 1; entry >= 1; --entry) {
    run.char_codes[run.compression_table[entry]] = static_cast<std::uint8_t>(entry);
  }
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
    LineReport(run, "Context for Keyword not found");
    topic = kFallbackTopic;
  }
  run.keywords.push_back(static_cast<std::uint16_t>(topic));
}

void EncodeTopicLine(CompilerRun& run) {
  if (run.topic_full) return;
  std::uint32_t codes_before = run.code_count;
  std::size_t keywords_before = run.keywords.size();
  run.line_reports.clear();
  EncodeLineCodes(run);
  if (run.code_count + sizeof kEndOfTopic > kMaxCodes) {
    run.code_count = codes_before;
    run.keywords.resize(keywords_before);
    run.line_reports.clear();
    run.topic_full = true;
    Report(run, "Topic text too long");
    return;
  }
  for (std::string_view message : run.line_reports) Report(run, message);
  run.line_reports.clear();
}

bool CloseTopic(CompilerRun& run) {
  for (unsigned char code : kEndOfTopic) PutCode(run, code);
  // Both passes find the same label lines, so every topic has its place in
  // the context table; the test only keeps the table's bounds.
  bool written = run.topics_written + 1 >= run.positions.size() || WriteTopic(run);
  StartTopic(run);
  return written;
}

void EncodeTopics(CompilerRun& run) {
  PrepareEncoder(run);
  StartTopic(run);
  bool in_topic = false;
  while (true) {
    bool at_end = EndOfText(run.source);
    CheckIo();
    if (at_end) break;  // as at the end line, which the pre-scan reported missing
    ReadLine(run);
    if (!run.line.Empty() && run.line.At(1) == '%') {
      if (in_topic && !CloseTopic(run)) return;
      in_topic = IsLabelLine(run.line);
    } else if (in_topic) {
      EncodeTopicLine(run);
    }
    if (EndsPass(run.line)) break;
  }
  if (in_topic && !CloseTopic(run)) return;
  FixContextTable(run);
}
