#include "helpfile/decode.h"

namespace helpfile {

namespace {

using helpformat::kCodeEndOfLine;
using helpformat::kCodeLiteral;
using helpformat::kCodeRun;
using helpformat::kEndOfTopic;

constexpr std::size_t kEndLength = sizeof kEndOfTopic;

// Code i lives in byte i div 2: low half for even i, high half for odd i.
unsigned char Nibble(std::string_view body, std::size_t i) {
  auto byte = static_cast<unsigned char>(body[i / 2]);
  return i % 2 == 0 ? byte & 15 : byte >> 4;
}

bool EndsWithEndOfTopic(std::string_view body, std::size_t count) {
  if (count < kEndLength) return false;
  for (std::size_t k = 0; k < kEndLength; ++k) {
    if (Nibble(body, count - kEndLength + k) != kEndOfTopic[k]) return false;
  }
  return true;
}

// The stream fills every byte, except that an odd count leaves the high half
// of the last byte 0. At most one of the two counts can end with the
// end-of-topic sequence, so the choice is never ambiguous. 0: neither does.
std::size_t CountCodes(std::string_view body) {
  std::size_t all = body.size() * 2;
  if (EndsWithEndOfTopic(body, all)) return all;
  if (all > 0 && Nibble(body, all - 1) == 0 && EndsWithEndOfTopic(body, all - 1)) return all - 1;
  return 0;
}

std::string CodeList(const std::vector<unsigned char>& codes) {
  std::string text;
  for (unsigned char code : codes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(code);
  }
  return text;
}

std::string CutMessage(std::string_view what, std::size_t end) {
  return std::string(what) + " is cut off by the end-of-topic sequence at code " +
         std::to_string(end);
}

// Reads the codes of one character from code i (a table code or a literal)
// into `c`; returns the number of codes used, 0 on an error.
std::size_t ReadCharacter(const std::vector<unsigned char>& codes, std::size_t i,
                          std::size_t end, const CompressionTable& table, unsigned char& c,
                          std::optional<DecodeError>& error) {
  unsigned char code = codes[i];
  if (code == kCodeLiteral) {
    if (i + 2 >= end) {
      error = DecodeError{i, CutMessage("the literal (code 15 and two data codes)", end)};
      return 0;
    }
    c = static_cast<unsigned char>(codes[i + 1] | (codes[i + 2] << 4));
    return 3;
  }
  c = table[code];
  return 1;
}

struct LineBuilder {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters since the last end of line
};

void Append(LineBuilder& out, unsigned char c, std::size_t times) {
  out.line.append(times, static_cast<char>(c));
  out.open = true;
}

// A run: code 14, the count code r for r + 2 repetitions, then one table code
// or a literal. Returns the codes used, 0 on an error.
std::size_t ReadRun(const std::vector<unsigned char>& codes, std::size_t i, std::size_t end,
                    const CompressionTable& table, LineBuilder& out,
                    std::optional<DecodeError>& error) {
  if (i + 2 >= end) {
    error = DecodeError{i, CutMessage("the run (code 14, a count and a character)", end)};
    return 0;
  }
  unsigned char what = codes[i + 2];
  if (what == kCodeEndOfLine || what == kCodeRun) {
    error = DecodeError{i + 2, "the run at code " + std::to_string(i) +
                                   " repeats code " + std::to_string(what) +
                                   ", but a run repeats a table code (1 to 13) or a literal"};
    return 0;
  }
  unsigned char c = 0;
  std::size_t used = ReadCharacter(codes, i + 2, end, table, c, error);
  if (used == 0) return 0;
  Append(out, c, codes[i + 1] + 2u);
  return 2 + used;
}

}  // namespace

DecodeResult DecodeText(std::string_view body, const CompressionTable& table) {
  DecodeResult result;
  std::size_t count = CountCodes(body);
  if (count == 0) {
    std::size_t all = body.size() * 2;
    std::size_t from = all > 6 ? all - 6 : 0;
    std::vector<unsigned char> last;
    for (std::size_t i = from; i < all; ++i) last.push_back(Nibble(body, i));
    result.error = DecodeError{from, "the text does not end with the end-of-topic sequence "
                                     "0 15 1 0 0 (its last codes are " +
                                         CodeList(last) + ")"};
    return result;
  }
  std::vector<unsigned char>& codes = result.text.codes;
  for (std::size_t i = 0; i < count; ++i) codes.push_back(Nibble(body, i));

  std::size_t end = count - kEndLength;
  LineBuilder out;
  std::size_t i = 0;
  while (i < end) {
    unsigned char code = codes[i];
    std::size_t used = 1;
    if (code == kCodeEndOfLine) {
      out.lines.push_back(std::move(out.line));
      out.line.clear();
      out.open = false;
    } else if (code == kCodeRun) {
      used = ReadRun(codes, i, end, table, out, result.error);
    } else {
      unsigned char c = 0;
      used = ReadCharacter(codes, i, end, table, c, result.error);
      if (used != 0) Append(out, c, 1);
    }
    if (used == 0) return result;
    i += used;
  }
  if (out.open) {
    result.error = DecodeError{end, "the last line is not ended (code 0) before the "
                                    "end-of-topic sequence"};
    return result;
  }
  result.text.lines = std::move(out.lines);
  return result;
}

}  // namespace helpfile
