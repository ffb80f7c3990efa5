// Classifying the compiler's report lines.
#include <algorithm>
#include <bit>
#include <cstring>

#include "common/number.h"
#include "msgfilter/line_ends.h"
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

// A report line's number fills the front of its first eight columns and is
// padded with blanks, so those eight bytes are read as one word: the digits
// before the first non-digit, their value found by three multiplications
// instead of a step per digit. kNoReportNumber when the line is not of that
// form (then LineNumber decides). A plain int, as an optional would come
// back through memory in two parts and stall the load that joins them.
constexpr int kNoReportNumber = -1;

int ReportLineNumber(std::string_view line) {
  constexpr std::size_t kWord = 8;
  if constexpr (std::endian::native != std::endian::little) return kNoReportNumber;
  if (line.size() <= kWord) return kNoReportNumber;
  std::uint64_t word;
  std::memcpy(&word, line.data(), kWord);
  constexpr std::uint64_t kEachByte = 0x0101010101010101u;
  std::uint64_t values = word ^ (kEachByte * '0');  // a digit's byte becomes 0 to 9
  // The top bit of a byte is set for a value of 10 or more. A carry out of
  // such a byte only spoils bytes after it, so the first non-digit is exact.
  std::uint64_t non_digits = ((values + kEachByte * 0x76) | values) & (kEachByte * 0x80);
  std::size_t digits = non_digits ? static_cast<std::size_t>(std::countr_zero(non_digits)) / 8 : kWord;
  if (digits == 0 || line[digits] != ' ') return kNoReportNumber;
  // The digits to the top of the word, first digit in the lowest byte, so
  // that the bytes below them count as leading zeros.
  std::uint64_t number = values << (8 * (kWord - digits));
  number = ((number & 0x0F0F0F0F0F0F0F0Fu) * (10 * 256 + 1)) >> 8;
  number = ((number & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  number = ((number & 0x0000FFFF0000FFFFu) * (10000 * 4294967296u + 1)) >> 32;
  return static_cast<int>(number & 0xFFFFu);
}

}  // namespace

Text TrimLeading(const Text& text) {
  return MakeText(WithoutLeadingBlanks(text.View()));
}

namespace {

// Inline, so that the reading loop runs without a call per line.
// `readable` bytes from the line's start may be read, its own and beyond.
inline void Classify(FilterRun& run, std::string_view line, std::size_t readable, TextFile& out) {
  if (line.empty()) return;
  if (line.starts_with(kFileWord)) {
    SendNewFile(out, line.substr(kFileWord.size()));
    return;
  }
  if (int quick = ReportLineNumber(line); quick != kNoReportNumber) {
    run.line_number = static_cast<std::uint16_t>(quick);
    run.parse_status = 0;
  } else {
    ParsedNumber number = LineNumber(line);
    run.line_number = static_cast<std::uint16_t>(number.value);
    run.parse_status = number.error_position;
    if (!number.Ok()) return;  // the banner and anything else that is no report line
  }
  std::size_t from = kMessageColumn - 1;
  std::string_view message = line.size() > from ? line.substr(from, kMessageWidth) : std::string_view();
  message = WithoutLeadingBlanks(message);
  // An empty text may point nowhere: nothing of it is readable.
  std::size_t message_readable =
      message.empty() ? 0 : readable - static_cast<std::size_t>(message.data() - line.data());
  SendReportMessage(out, run.line_number, message, message_readable);
}

}  // namespace

void FilterLine(FilterRun& run, TextFile& out) {
  Classify(run, run.line.View(), run.line.length, out);
}

namespace {

// Classifies, where they lie in the buffer, the lines whose CR and the byte
// after it are loaded, each consumed as ReadTextLine would (the part past
// the capacity skipped). Stops before a line that ends at the end of the
// data or only in a later load, and after a failure.
void FilterLoadedLines(FilterRun& run, TextFile& in, TextFile& out) {
  const unsigned char* bytes = in.buffer.data();
  const std::size_t stop = in.stop;
  const std::size_t end = in.end;
  ListLineEnds(run.line_ends, bytes, in.next, stop);
  const std::uint32_t* ends = run.line_ends.data();
  // The position stays local, so that the records' writes, which the
  // compiler must assume may touch `in`, do not hold it up.
  std::size_t start = in.next;
  // The list ends with `stop`, which ends the loop.
  for (std::size_t line = 0; !IoErrorPending(); ++line) {
    std::size_t cr = ends[line];
    if (cr >= stop || cr + 1 >= end) break;
    std::size_t following = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
    std::size_t length = std::min<std::size_t>(cr - start, kReportLineCapacity);
    Classify(run, std::string_view(reinterpret_cast<const char*>(bytes + start), length),
             in.buffer.size() - start, out);
    start = following;
  }
  in.next = start;
}

}  // namespace

void RunFilter(FilterRun& run, TextFile& in, TextFile& out) {
  SendHandshake(out);
  while (!EndOfText(in)) {
    FilterLoadedLines(run, in, out);
    if (EndOfText(in)) break;
    // The line at the end of the load or of the data.
    ReadTextLine(in, run.line, kReportLineCapacity);
    FilterLine(run, out);
  }
  SendEnd(out);
}
