// The lexer: bytes of one Pascal file to tokens, comments and directives
// included. It knows nothing of includes or conditions, and never stops
// early: an unterminated comment or string is a report and the rest of the
// file is that comment or string.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pascal/token.h"

namespace pascal {

struct LexResult {
  std::vector<Token> tokens;  // the last one is kEnd
  std::vector<Report> reports;
};

/// Where a reading of one file stands: for a reader that takes the tokens
/// one at a time and keeps only some of them.
struct LexState {
  std::string_view in;
  std::uint32_t file = 0;
  std::size_t pos = 0;
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  bool spaced = true;
  std::vector<Report> reports;
};

/// Starts reading `bytes`, its tokens marked with `file`. A file holding a
/// NUL byte is taken for a binary file: one report and no tokens but kEnd.
LexState StartLex(std::string_view bytes, std::uint32_t file);

/// The next token; kEnd at the end (and again after it).
Token NextToken(LexState& state);

/// All the tokens of `bytes` at once.
LexResult Lex(std::string_view bytes, std::uint32_t file);

}  // namespace pascal
