// Classifying the compiler's report lines.
#include <algorithm>

#include "common/number.h"
#include "msgfilter/message_filter.h"

namespace {

constexpr std::string_view kFileWord = "File ";

// The text before the first blank: empty when the line has no blank or
// begins with one.
std::string_view FirstWord(std::string_view line) {
  std::size_t blank = line.find(' ');
  return blank == std::string_view::npos ? std::string_view() : line.substr(0, blank);
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The number before the first blank, read at once when it is one to nine
// decimal digits (a report line's number always is); anything else goes
// through the full number syntax.
ParsedNumber LineNumber(std::string_view line) {
  constexpr std::size_t kMostDigits = 9;
  std::size_t scan = std::min(line.size(), kMostDigits + 1);
  std::uint32_t value = 0;
  std::size_t at = 0;
  for (; at < scan; ++at) {
    unsigned digit = static_cast<unsigned char>(line[at]) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (at > 0 && at <= kMostDigits && at < line.size() && line[at] == ' ') {
    ParsedNumber number;
    number.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
    return number;
  }
  return ParseInt16(FirstWord(line));
}

}  // namespace

Text TrimLeading(const Text& text) {
  return MakeText(WithoutLeadingBlanks(text.View()));
}

namespace {

// Inline, so that the reading loop runs without a call per line.
inline void Classify(FilterRun& run, std::string_view line, TextFile& out) {
  if (line.empty()) return;
  if (line.starts_with(kFileWord)) {
    SendNewFile(out, line.substr(kFileWord.size()));
    return;
  }
  ParsedNumber number = LineNumber(line);
  run.line_number = static_cast<std::uint16_t>(number.value);
  run.parse_status = number.error_position;
  if (!number.Ok()) return;  // the banner and anything else that is no report line
  std::size_t from = kMessageColumn - 1;
  std::string_view message = line.size() > from ? line.substr(from, kMessageWidth) : std::string_view();
  SendMessage(out, run.line_number, 1, WithoutLeadingBlanks(message));
}

}  // namespace

void FilterLine(FilterRun& run, TextFile& out) {
  Classify(run, run.line.View(), out);
}

void FilterText(FilterRun& run, std::string_view line, TextFile& out) {
  Classify(run, line, out);
}

void RunFilter(FilterRun& run, TextFile& in, TextFile& out) {
  SendHandshake(out);
  while (!EndOfText(in)) {
    // Most lines are classified where they lie in the input buffer.
    std::string_view line;
    if (!TakeLoadedLine(in, line, kReportLineCapacity)) {
      ReadTextLine(in, run.line, kReportLineCapacity);
      line = run.line.View();
    }
    Classify(run, line, out);
  }
  SendEnd(out);
}
