/*
 * Compares the codes of a topic and the shared prefixes of the index with the one encoding the
 * compiler would choose, and reports a deviation with its place and reason. CheckCompilerEncoding
 * walks the codes token by token; each token is judged alone by CheckToken, then against its
 * predecessor by CheckContinuation if both stand for the same character. A Stretch carries that
 * predecessor along and ends at another character or at the end of a line. Findings in a topic are
 * code indexes until CheckTopicEncoding turns them into file positions.
 */
#include "helpfile/encoding_check.h"

#include <cstdio>
#include <string>

namespace helpfile {

namespace {

namespace hf = helpformat;

constexpr unsigned char kTilde = 0x7E;
constexpr unsigned char kReplaced = 0x15;  // written as 0x05 when alone
constexpr unsigned char kReplacement = 0x05;

// One character's codes, or a run's.
struct Token {
  std::size_t at = 0;     // code index
  std::size_t used = 0;   // codes taken
  bool run = false;
  unsigned repeats = 1;   // characters it stands for
  unsigned char c = 0;
  unsigned char code = 0; // the character's own code: 1 to 13, or 15 for a literal
};

// The result is four characters and a terminator, which the buffer of 8 holds for any byte.
std::string Show(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// The character's codes at `i`: a table code or a literal.
void ReadCharacter(const std::vector<unsigned char>& codes, std::size_t i,
                   const CompressionTable& table, Token& token) {
  token.code = codes[i];
  if (token.code == hf::kCodeLiteral) {
    // The low half comes first: codes 15, 5, 1 give 0x05 | 0x10 = 0x15.
    token.c = static_cast<unsigned char>(codes[i + 1] | (codes[i + 2] << 4));
    // Added rather than assigned, because in a run ReadToken has already counted the two codes in
    // front of the character.
    token.used += 3;
  } else {
    token.c = table[token.code];
    token.used += 1;
  }
}

// Takes up to five codes from `i` (a run of a literal) without looking for the end, so the codes
// must come from a sound decoding and `i` must stand at the start of a token.
Token ReadToken(const std::vector<unsigned char>& codes, std::size_t i,
                const CompressionTable& table) {
  Token token;
  token.at = i;
  if (codes[i] == hf::kCodeRun) {
    token.run = true;
    // The count is stored less 2, so one run covers 2 to 17 characters: codes 14, 15, 3 mean table
    // entry 3 seventeen times.
    token.repeats = codes[i + 1] + 2u;
    token.used = 2;
    ReadCharacter(codes, i + 2, table, token);
  } else {
    ReadCharacter(codes, i, table, token);
  }
  return token;
}

// 0 when no entry holds `c`.
std::size_t FirstEntry(const CompressionTable& table, unsigned char c) {
  // Starting at 1 keeps 0 free to mean "none"; code 0 is the end of a line and names no character.
  for (std::size_t k = 1; k < table.size(); ++k) {
    if (table[k] == c) return k;
  }
  return 0;
}

std::optional<DecodeError> CheckCharacterCode(const Token& token, const CompressionTable& table) {
  std::size_t first = FirstEntry(table, token.c);
  // In a run the character's own code follows the run code and the count, so the finding points
  // two codes further on.
  std::size_t at = token.run ? token.at + 2 : token.at;
  if (token.code == hf::kCodeLiteral && first != 0) {
    return DecodeError{at, "character " + Show(token.c) + " is written as a literal, though "
                           "table entry " + std::to_string(first) + " holds it"};
  }
  // `first` can't be 0 here, since the entry that the code names holds the character. If entries 4
  // and 9 both hold an e, code 4 passes and code 9 is reported.
  if (token.code != hf::kCodeLiteral && first != token.code) {
    return DecodeError{at, "character " + Show(token.c) + " is written with table code " +
                               std::to_string(token.code) + ", though entry " +
                               std::to_string(first) + " holds it first"};
  }
  return std::nullopt;
}

// `token` follows `previous`, a token of the same character.
std::optional<DecodeError> CheckContinuation(const Token& previous, const Token& token) {
  bool apart = token.c == hf::kKeywordMark || token.c == kReplacement;
  if (apart) {
    // Two single marks, or a run of 3 and a single one, may come from separate places and pass. A
    // run of 3 followed by a run of 4 doesn't; after a full run of 17 another run is expected.
    if (previous.run && previous.repeats < hf::kMaxRunPart && token.run) {
      return DecodeError{token.at, "a run of " + std::to_string(previous.repeats) + " " +
                                       Show(token.c) + " goes on in another run, where the "
                                       "compiler writes one"};
    }
    return std::nullopt;
  }
  if (token.c == kTilde) return std::nullopt;  // each on its own: the run itself is refused
  // Only a full run may be followed by more of the same character: 40 equal ones are runs of 17,
  // 17 and 6, and 18 are a run of 17 and a single one. A run of 5 and then a single one is
  // reported at the second token.
  if (!previous.run || previous.repeats < hf::kMaxRunPart) {
    return DecodeError{token.at, "character " + Show(token.c) + " follows " +
                                     std::to_string(previous.repeats) + " equal ones, where "
                                     "the compiler writes the whole stretch as runs of 17 and "
                                     "the rest"};
  }
  return std::nullopt;
}

// The run test comes first, so a run of tildes is reported as such whatever code its character is
// written with.
std::optional<DecodeError> CheckToken(const Token& token, const CompressionTable& table) {
  if (token.run && token.c == kTilde) {
    return DecodeError{token.at, "a run of tildes, which the compiler writes one by one"};
  }
  return CheckCharacterCode(token, table);
}

// The equal characters in a row so far: how many tokens, and the last.
struct Stretch {
  Token last;
  std::size_t tokens = 0;
};

// Also resets the count, and finds nothing in an empty stretch, so it can be called at the start
// of a line or at several line ends in a row. A single 0x15 after a run of 17 is no lone one: the
// stretch then has two tokens.
std::optional<DecodeError> EndStretch(Stretch& stretch) {
  const Token& last = stretch.last;
  bool lone_replaced = stretch.tokens == 1 && !last.run && last.c == kReplaced;
  stretch.tokens = 0;
  if (lone_replaced) return DecodeError{last.at, "a lone 0x15, which the compiler writes as 0x05"};
  return std::nullopt;
}

}  // namespace

std::optional<DecodeError> CheckCompilerEncoding(const DecodedText& text,
                                                 const CompressionTable& table) {
  const std::vector<unsigned char>& codes = text.codes;
  // The closing five codes are the same for every topic and are not judged. The subtraction needs
  // a text that has them; with fewer codes it would wrap around.
  std::size_t end = codes.size() - sizeof hf::kEndOfTopic;
  Stretch stretch;
  for (std::size_t i = 0; i < end;) {
    if (codes[i] == hf::kCodeEndOfLine) {
      // Equal characters on both sides of a line end are separate stretches, so the one before it
      // is closed here.
      if (auto finding = EndStretch(stretch)) return finding;
      ++i;
      continue;
    }
    Token token = ReadToken(codes, i, table);
    if (auto finding = CheckToken(token, table)) return finding;
    // `last` keeps its old value after a stretch ends, so the count has to be tested before the
    // characters are compared.
    if (stretch.tokens > 0 && stretch.last.c == token.c) {
      if (auto finding = CheckContinuation(stretch.last, token)) return finding;
    } else if (auto finding = EndStretch(stretch)) {
      return finding;
    }
    stretch.last = token;
    ++stretch.tokens;
    i += token.used;
  }
  // The last line's end belongs to the closing codes that the loop leaves out, so its final
  // stretch is still open here.
  return EndStretch(stretch);
}

std::optional<ParseError> CheckIndexEncoding(const HelpFile& file) {
  for (std::size_t e = 0; e < file.index.size(); ++e) {
    if (file.index[e].keyword.empty()) {
      return ParseError{file.index[e].position,
                        "index entry " + std::to_string(e) +
                            " has an empty keyword, which the compiler never writes and the IDE's viewer fails on"};
    }
  }
  // Entry 0 has no predecessor to share with, so the comparison starts at 1.
  for (std::size_t e = 1; e < file.index.size(); ++e) {
    const std::string& previous = file.index[e - 1].keyword;
    const IndexEntry& entry = file.index[e];
    // The first 7 characters of a stored keyword are always those written,
    // so the count is the compiler's own.
    std::size_t common = 0;
    // Stops at 7, the most that the three bits of the length byte can hold: DIRECTORY and
    // DIRECTORIES agree in 8 characters but share 7, while PRINT and PRINTER share 5.
    while (common < hf::kMaxSharedPrefix && common < previous.size() &&
           common < entry.keyword.size() && previous[common] == entry.keyword[common]) {
      ++common;
    }
    if (entry.shared != common) {
      return ParseError{entry.position, "index entry " + std::to_string(e) + " shares " +
                                            std::to_string(entry.shared) +
                                            " characters with the previous keyword, where the "
                                            "compiler shares " + std::to_string(common)};
    }
  }
  return std::nullopt;
}

std::optional<ParseError> CheckTopicEncoding(const HelpFile& file, std::size_t topic,
                                             const DecodedText& text) {
  std::optional<DecodeError> finding = CheckCompilerEncoding(text, file.compression);
  if (!finding) return std::nullopt;
  std::size_t body = file.topics[topic].position + hf::kRecordHeadSize;
  // Two codes are packed in a byte, so half the code index is the offset in the body. For a text
  // record at 200, code 7 lies at 200 + 3 + 3 = 206.
  return ParseError{body + finding->code_index / 2,
                    "topic " + std::to_string(topic) + "'s text, code " +
                        std::to_string(finding->code_index) + ": " + finding->message};
}

}  // namespace helpfile
