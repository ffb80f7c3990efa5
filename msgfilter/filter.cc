// Classifying the compiler's report lines.
#include "common/number.h"
#include "msgfilter/message_filter.h"

namespace {

bool IsFileLine(const Text& line) {
  return CompareText(SubText(line.View(), 1, 5).View(), "File ") == 0;
}

// The text before the first blank: empty when the line has no blank or
// begins with one.
Text FirstWord(const Text& line) {
  int blank = FindText(" ", line.View());
  if (blank == 0) return Text{};
  return SubText(line.View(), 1, static_cast<std::int16_t>(blank - 1));
}

}  // namespace

Text TrimLeading(const Text& text) {
  int pos = 1;
  while (pos <= text.length && text.At(pos) == ' ') ++pos;
  return SubText(text.View(), static_cast<std::int16_t>(pos), kMaxTextLength);
}

void FilterLine(FilterRun& run, TextFile& out) {
  if (run.line.Empty()) return;
  if (IsFileLine(run.line)) {
    SendNewFile(out, SubText(run.line.View(), 6, kMaxTextLength));
    return;
  }
  ParsedNumber number = ParseInt16(FirstWord(run.line).View());
  run.line_number = static_cast<std::uint16_t>(number.value);
  run.parse_status = number.error_position;
  if (!number.Ok()) return;  // the banner and anything else that is no report line
  Text message = SubText(run.line.View(), kMessageColumn, kMessageWidth);
  SendMessage(out, run.line_number, 1, TrimLeading(message));
}

void RunFilter(FilterRun& run, TextFile& in, TextFile& out) {
  SendHandshake(out);
  while (!EndOfText(in)) {
    ReadTextLine(in, run.line, kReportLineCapacity);
    FilterLine(run, out);
  }
  SendEnd(out);
}
