// Classifying the compiler's report lines.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PELLIX_WIDE_MARKS 1
#endif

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

constexpr std::size_t kBitsPerWord = 64;

// The CRs among 64 bytes, bit i for byte i.
std::uint64_t CarriageReturnsOf(const unsigned char* block) {
  std::uint64_t found = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    found |= std::uint64_t{mask} << (16 * part);
  }
#else
  for (std::size_t at = 0; at < kBitsPerWord; ++at) found |= std::uint64_t{block[at] == '\r'} << at;
#endif
  return found;
}

// The marks of the whole words [first, last), 64 bytes each.
void MarkWords(std::uint64_t* marks, const unsigned char* bytes, std::size_t first, std::size_t last) {
  for (std::size_t word = first; word < last; ++word) marks[word] = CarriageReturnsOf(bytes + word * kBitsPerWord);
}

#if defined(PELLIX_WIDE_MARKS)
// The same in 32-byte steps, on processors that have them: the marks are
// the loop's largest part after the records themselves.
[[gnu::target("avx2")]] void MarkWordsWide(std::uint64_t* marks, const unsigned char* bytes, std::size_t first,
                                           std::size_t last) {
  const __m256i cr = _mm256_set1_epi8('\r');
  for (std::size_t word = first; word < last; ++word) {
    const unsigned char* block = bytes + word * kBitsPerWord;
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    auto low_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
    auto high_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
    marks[word] = low_mask | std::uint64_t{high_mask} << 32;
  }
}

bool HaveWideMarks() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

// Marks the CRs of the loaded bytes [from, stop) at once. Searching each
// line for its CR ends at a branch that the line's length makes hard to
// foresee, and the next line has to wait for it; the marks are found in a
// loop without such a branch. The end of the data is marked as a CR too, so
// that a search for the next mark always stops.
void MarkCarriageReturns(std::vector<std::uint64_t>& marks, const unsigned char* bytes, std::size_t from,
                         std::size_t stop) {
  std::size_t last = stop / kBitsPerWord;
  if (marks.size() <= last) marks.resize(last + 1);
#if defined(PELLIX_WIDE_MARKS)
  if (HaveWideMarks()) {
    MarkWordsWide(marks.data(), bytes, from / kBitsPerWord, last);
  } else {
    MarkWords(marks.data(), bytes, from / kBitsPerWord, last);
  }
#else
  MarkWords(marks.data(), bytes, from / kBitsPerWord, last);
#endif
  std::uint64_t tail = 0;
  for (std::size_t at = last * kBitsPerWord; at < stop; ++at) {
    tail |= std::uint64_t{bytes[at] == '\r'} << (at % kBitsPerWord);
  }
  marks[last] = tail | std::uint64_t{1} << (stop % kBitsPerWord);
}

// The first mark at or after `from`.
std::size_t NextMark(const std::vector<std::uint64_t>& marks, std::size_t from) {
  std::size_t word = from / kBitsPerWord;
  std::uint64_t bits = marks[word] & (~std::uint64_t{0} << (from % kBitsPerWord));
  while (bits == 0) bits = marks[++word];
  return word * kBitsPerWord + static_cast<std::size_t>(std::countr_zero(bits));
}

// Classifies, where they lie in the buffer, the lines whose CR and the byte
// after it are loaded, each consumed as ReadTextLine would (the part past
// the capacity skipped). Stops before a line that ends at the end of the
// data or only in a later load, and after a failure.
void FilterLoadedLines(FilterRun& run, TextFile& in, TextFile& out) {
  const unsigned char* bytes = in.buffer.data();
  const std::size_t stop = in.stop;
  const std::size_t end = in.end;
  MarkCarriageReturns(run.carriage_returns, bytes, in.next, stop);
  std::size_t start = in.next;
  // The next CR is searched from right after this one: an LF there is no
  // CR, so the search need not wait for the test whether one follows. The
  // positions stay local, so that the records' writes, which the compiler
  // must assume may touch `in`, do not hold them up.
  std::size_t search = start;
  while (!IoErrorPending()) {
    std::size_t cr = NextMark(run.carriage_returns, search);
    if (cr >= stop || cr + 1 >= end) break;
    std::size_t following = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
    std::size_t length = std::min<std::size_t>(cr - start, kReportLineCapacity);
    Classify(run, std::string_view(reinterpret_cast<const char*>(bytes + start), length),
             in.buffer.size() - start, out);
    start = following;
    search = cr + 1;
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
