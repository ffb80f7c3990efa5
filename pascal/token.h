// The pieces a Pascal source is read into, and the reports about it.
//
// A token keeps where it stands (file, line, column) so that a report, a
// doc comment's place and a declaration's first line can be told. Comments
// and directives are tokens of their own: the preprocessor consumes the
// directives, the parser reads past the comments, and the doc comments are
// found among them afterwards.
//
// A token's text is a view into the bytes it was read from: whoever reads
// a source keeps its bytes until the tokens are no longer used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pascal {

enum class TokenKind : std::uint8_t {
  kIdentifier,  // a name or a reserved word; `&name` keeps the ampersand off
  kNumber,      // 12, $FF, %101, &17, 1.5e3
  kString,      // 'a''b'#13'c' as written: quotes and character codes joined
  kSymbol,      // ; : := .. ( ) and the other operators
  kComment,     // the text between the delimiters
  kDirective,   // {$...} or (*$...*): the text after the dollar
  kEnd,         // the end of the input
};

enum class CommentStyle : std::uint8_t { kNone, kBrace, kParen, kSlashes };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  CommentStyle style = CommentStyle::kNone;
  bool spaced = false;  // blank, line end or comment right before it
  std::uint32_t file = 0, line = 0, column = 0;
  std::uint32_t end_line = 0;  // the line its last character stands on
  std::string_view text;
};

/// A problem with the input, at a place in it.
struct Report {
  std::uint32_t file = 0, line = 0, column = 0;
  std::string message;
};

/// True when `token` is the identifier `word`, in any case (word in lower
/// case). The parser asks this of nearly every token many times: inline.
inline bool IsWord(const Token& token, std::string_view word) {
  if (token.kind != TokenKind::kIdentifier || token.text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = token.text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}
/// True when `token` is the symbol `symbol`.
inline bool IsSymbol(const Token& token, std::string_view symbol) {
  return token.kind == TokenKind::kSymbol && token.text == symbol;
}
/// An identifier's text in lower case, for comparisons.
std::string Lower(std::string_view text);

}  // namespace pascal
