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

/// The tokens of `bytes`, each marked with `file`. A file holding a NUL byte
/// is taken for a binary file: one report and no tokens but kEnd.
LexResult Lex(std::string_view bytes, std::uint32_t file);

}  // namespace pascal
