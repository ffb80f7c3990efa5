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

// What is left may be empty, yet it still points into `text`, so that a
// block copy from it stays within the bytes around it.
std::string_view WithoutLeadingBlanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// A report line's number fills the front of its first eight columns and is
// padded with blanks, so those eight bytes are read as one word: the digits
// before the first non-digit, their value found by three multiplications
// instead of a step per digit. kNoReportNumber when the line is not of that
// form (then the full number syntax decides). A plain int, as an optional
// would come back through memory in two parts and stall the load that
// joins them.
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

enum class LineKind { kNone, kNewFile, kMessage };

// What `line` is; `text` gets the file name or the message text, and a
// message's number goes to the run. Inline, so that the reading loop runs
// without a call per line.
inline LineKind Classify(FilterRun& run, std::string_view line, std::string_view& text) {
  if (line.empty()) return LineKind::kNone;
  if (line.starts_with(kFileWord)) {
    text = line.substr(kFileWord.size());
    return LineKind::kNewFile;
  }
  if (int quick = ReportLineNumber(line); quick != kNoReportNumber) {
    run.line_number = static_cast<std::uint16_t>(quick);
    run.parse_status = 0;
  } else {
    ParsedNumber number = ParseInt16(FirstWord(line));
    run.line_number = static_cast<std::uint16_t>(number.value);
    run.parse_status = number.error_position;
    if (!number.Ok()) return LineKind::kNone;  // the banner and anything else that is no report line
  }
  std::size_t from = std::min<std::size_t>(kMessageColumn - 1, line.size());
  text = WithoutLeadingBlanks(line.substr(from, kMessageWidth));
  return LineKind::kMessage;
}

// Sends the record of a line of `kind` the general way, each record its
// own write.
void SendRecord(FilterRun& run, TextFile& out, LineKind kind, std::string_view text) {
  if (kind == LineKind::kMessage) {
    SendMessage(out, run.line_number, 1, text);
  } else if (kind == LineKind::kNewFile) {
    SendNewFile(out, text);
  }
}

// Classifies, where they lie in the buffer, the lines whose CR and the byte
// after it are loaded, each consumed as ReadTextLine would. Stops before a
// line that ends at the end of the data or only in a later load, and after
// a failure.
void FilterLoadedLines(FilterRun& run, TextFile& in, TextFile& out) {
  const LoadedText loaded = Loaded(in);
  // A 0x00 in a text field goes out as a blank; most loads hold none, and
  // their messages are then copied as they stand.
  const bool nul_free = !ListLineEnds(run.line_ends, loaded.bytes, loaded.from, loaded.stop).holds_nul;
  const std::uint32_t* ends = run.line_ends.data();
  // Report messages are put straight into the output buffer and counted as
  // written together, before any other record and at the end of the load:
  // the buffer's fields are not read again after every record's bytes,
  // which the compiler must assume may change them. The buffer is handed
  // over when full, as record by record.
  WriteSpan room = FreeRoom(out);
  unsigned char* put = room.at;
  auto count_written = [&] {
    if (put != room.at) CommitWrite(out, static_cast<std::size_t>(put - room.at));
  };
  // The position stays local, so that the records' writes, which the
  // compiler must assume may touch `in`, do not hold it up.
  std::size_t start = loaded.from;
  // A failure can only come from a write handed over, so it is looked for
  // after the records sent the general way, not after every line.
  bool failed = IoErrorPending();
  // The list ends with `stop`, which ends the loop.
  for (std::size_t at = 0; !failed; ++at) {
    std::size_t cr = ends[at];
    std::string_view line, text;
    std::size_t next;
    if (cr >= loaded.stop || !LineEndingAt(loaded, start, cr, kReportLineCapacity, line, next)) break;
    start = next;
    LineKind kind = Classify(run, line, text);
    if (kind == LineKind::kMessage && nul_free &&
        static_cast<std::size_t>(room.end - put) >= kReportRecordRoom) [[likely]] {
      put = PutReportMessage(put, run.line_number, text);
    } else if (kind != LineKind::kNone) {
      count_written();
      SendRecord(run, out, kind, text);
      room = FreeRoom(out);
      put = room.at;
      failed = IoErrorPending();
    }
  }
  count_written();
  ConsumeTo(in, start);
}

}  // namespace

Text TrimLeading(const Text& text) {
  return MakeText(WithoutLeadingBlanks(text.View()));
}

void FilterLine(FilterRun& run, TextFile& out) {
  std::string_view text;
  LineKind kind = Classify(run, run.line.View(), text);
  SendRecord(run, out, kind, text);
}

void FilterLines(FilterRun& run, TextFile& in, TextFile& out) {
  if (in.slack < kFilterInputSlack) SetTextBuffer(in, BufferSize(in), kFilterInputSlack);
  while (!EndOfText(in)) {
    FilterLoadedLines(run, in, out);
    if (EndOfText(in)) break;
    // The line at the end of the load or of the data.
    ReadTextLine(in, run.line, kReportLineCapacity);
    FilterLine(run, out);
  }
}

void RunFilter(FilterRun& run, TextFile& in, TextFile& out) {
  SendHandshake(out);
  FilterLines(run, in, out);
  SendEnd(out);
}
