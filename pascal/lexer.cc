/*
 * Cuts the bytes of a Pascal file into tokens, with all progress held in a LexState. StartLex sets
 * the state up; NextToken then skips blanks, picks a reading function by the next characters and
 * hands back one token, and Lex repeats that until kEnd. Each reading function opens its token
 * with Start before it moves and closes it with Finish, which also notes for the next token
 * whether a comment or directive came before it. Problems go to the state's reports and reading
 * goes on.
 */
#include "pascal/lexer.h"

namespace pascal {

// Changes A to Z only, whatever the locale, and copies other bytes as they are, so UTF-8 text
// keeps its bytes.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

namespace {

// The reading of one file, with the steps every kind of token takes.
struct Lexer {
  LexState& s;

  bool AtEnd() const { return s.pos >= s.in.size(); }
  // Past the end this gives NUL, which no letter, digit or delimiter test accepts, so looking
  // ahead needs no bounds check. A loop that waits for a certain character still has to ask AtEnd.
  char Peek(std::size_t ahead = 0) const { return s.pos + ahead < s.in.size() ? s.in[s.pos + ahead] : '\0'; }
  std::uint32_t Column() const { return static_cast<std::uint32_t>(s.pos - s.line_start + 1); }

  // Moves past one byte, counting CR LF, LF and CR alone as line ends.
  void Advance() {
    char c = s.in[s.pos++];
    // In CR LF the CR sees the LF after it and is not counted, so the pair makes one line end.
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
      ++s.line;
      s.line_start = s.pos;
    }
  }

  Token Start(TokenKind kind) const {
    Token token;
    token.kind = kind;
    token.file = s.file;
    token.line = s.line;
    token.column = Column();
    token.spaced = s.spaced;
    return token;
  }

  Token Finish(Token& token) {
    token.end_line = s.line;
    // A comment or directive parts its neighbours as a blank does, so the token after it is marked
    // as spaced.
    s.spaced = token.kind == TokenKind::kComment || token.kind == TokenKind::kDirective;
    return token;
  }

  void Report(std::uint32_t at_line, std::uint32_t at_column, std::string message) {
    s.reports.push_back({s.file, at_line, at_column, std::move(message)});
  }
};

// ASCII only, as Pascal's names and numbers are.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return IsLetter(c) || c == '_'; }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A comment or directive from its opening delimiter (`open_size` bytes) to
// `close`; the body excludes both.
Token LexBracketed(Lexer& lx, std::size_t open_size, std::string_view close, CommentStyle style) {
  Token token = lx.Start(TokenKind::kComment);
  token.style = style;
  for (std::size_t i = 0; i < open_size; ++i) lx.Advance();
  if (lx.Peek() == '$') {
    token.kind = TokenKind::kDirective;
    lx.Advance();
  }
  std::size_t body = lx.s.pos;
  // The search starts after the opening delimiter, so "(*)" is still open. The first closing
  // delimiter ends the comment, as nesting is not counted.
  std::size_t end = lx.s.in.find(close, lx.s.pos);
  if (end == std::string_view::npos) {
    lx.Report(token.line, token.column, "Unterminated comment");
    end = lx.s.in.size();
  }
  token.text = lx.s.in.substr(body, end - body);
  while (lx.s.pos < end) lx.Advance();
  for (std::size_t i = 0; i < close.size() && !lx.AtEnd(); ++i) lx.Advance();
  return lx.Finish(token);
}

Token LexLineComment(Lexer& lx) {
  Token token = lx.Start(TokenKind::kComment);
  token.style = CommentStyle::kSlashes;
  // Moves `pos` without Advance, since no line end is crossed; the one after the comment is left
  // for NextToken to count.
  lx.s.pos += 2;
  std::size_t body = lx.s.pos;
  while (!lx.AtEnd() && lx.Peek() != '\n' && lx.Peek() != '\r') ++lx.s.pos;
  token.text = lx.s.in.substr(body, lx.s.pos - body);
  return lx.Finish(token);
}

// 'text' pieces and #code pieces, joined as one constant.
Token LexString(Lexer& lx) {
  Token token = lx.Start(TokenKind::kString);
  std::size_t start = lx.s.pos;
  while (true) {
    if (lx.Peek() == '\'') {
      lx.Advance();
      while (true) {
        if (lx.AtEnd() || lx.Peek() == '\n' || lx.Peek() == '\r') {
          lx.Report(token.line, token.column, "Unterminated string");
          break;
        }
        if (lx.Peek() == '\'') {
          lx.Advance();
          // Two quotes in a row stand for one inside the text: in 'it''s' the first is passed
          // above, the second below, and the string goes on. The token keeps its quotes and codes
          // as written.
          if (lx.Peek() != '\'') break;
        }
        lx.Advance();
      }
    } else if (lx.Peek() == '#' && (IsDigit(lx.Peek(1)) || (lx.Peek(1) == '$' && IsHex(lx.Peek(2))))) {
      lx.Advance();
      if (lx.Peek() == '$') {
        lx.Advance();
        while (IsHex(lx.Peek())) lx.Advance();
      } else {
        while (IsDigit(lx.Peek())) lx.Advance();
      }
    } else {
      break;
    }
  }
  token.text = lx.s.in.substr(start, lx.s.pos - start);
  return lx.Finish(token);
}

Token LexNumber(Lexer& lx) {
  Token token = lx.Start(TokenKind::kNumber);
  std::size_t start = lx.s.pos;
  char first = lx.Peek();
  if (first == '$' || first == '%' || first == '&') {
    lx.Advance();
    while (IsHex(lx.Peek()) || lx.Peek() == '_') lx.Advance();
  } else {
    while (IsDigit(lx.Peek()) || lx.Peek() == '_') lx.Advance();
    // The digit after the point is required, so that "1..5" is read as 1, ".." and 5.
    if (lx.Peek() == '.' && IsDigit(lx.Peek(1))) {
      lx.Advance();
      while (IsDigit(lx.Peek())) lx.Advance();
    }
    if ((lx.Peek() == 'e' || lx.Peek() == 'E') &&
        (IsDigit(lx.Peek(1)) || ((lx.Peek(1) == '+' || lx.Peek(1) == '-') && IsDigit(lx.Peek(2))))) {
      lx.Advance();
      lx.Advance();
      while (IsDigit(lx.Peek())) lx.Advance();
    }
  }
  token.text = lx.s.in.substr(start, lx.s.pos - start);
  return lx.Finish(token);
}

Token LexIdentifier(Lexer& lx) {
  Token token = lx.Start(TokenKind::kIdentifier);
  if (lx.Peek() == '&') lx.Advance();  // &begin: a reserved word used as a name
  std::size_t start = lx.s.pos;
  while (IsIdentChar(lx.Peek())) lx.Advance();
  token.text = lx.s.in.substr(start, lx.s.pos - start);
  return lx.Finish(token);
}

Token LexSymbol(Lexer& lx) {
  static constexpr const char* kPairs[] = {":=", "<=", ">=", "<>", "..", "**", "><", "+=", "-=", "*=", "/=", "(.", ".)"};
  Token token = lx.Start(TokenKind::kSymbol);
  // Pairs are tried before single characters, or ":=" would come out as ':' and '='.
  for (const char* pair : kPairs) {
    if (lx.Peek() == pair[0] && lx.Peek(1) == pair[1]) {
      token.text = lx.s.in.substr(lx.s.pos, 2);
      lx.Advance();
      lx.Advance();
      return lx.Finish(token);
    }
  }
  // Takes one byte whatever it is, so a letter outside ASCII gives one symbol for each of its
  // UTF-8 bytes.
  token.text = lx.s.in.substr(lx.s.pos, 1);
  lx.Advance();
  return lx.Finish(token);
}

}  // namespace

LexState StartLex(std::string_view bytes, std::uint32_t file) {
  LexState state;
  state.in = bytes;
  state.file = file;
  if (bytes.find('\0') != std::string_view::npos) {
    state.reports.push_back({file, 1, 1, "Binary file: not a Pascal source"});
    state.pos = bytes.size();
  }
  // `line_start` moves along with `pos`, so the character after the mark is still in column 1: 3 -
  // 3 + 1.
  if (bytes.starts_with("\xEF\xBB\xBF")) state.pos = state.line_start = 3;  // a UTF-8 byte order mark
  return state;
}

Token NextToken(LexState& state) {
  Lexer lx{state};
  while (!lx.AtEnd()) {
    char c = lx.Peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\x1a') {
      lx.Advance();
      state.spaced = true;
    } else if (c == '{') {
      return LexBracketed(lx, 1, "}", CommentStyle::kBrace);
    } else if (c == '(' && lx.Peek(1) == '*') {
      return LexBracketed(lx, 2, "*)", CommentStyle::kParen);
    } else if (c == '/' && lx.Peek(1) == '/') {
      return LexLineComment(lx);
    } else if (c == '\'' || (c == '#' && (IsDigit(lx.Peek(1)) || lx.Peek(1) == '$'))) {
      return LexString(lx);
    } else if (IsDigit(c) || (c == '$' && IsHex(lx.Peek(1))) || (c == '%' && (lx.Peek(1) == '0' || lx.Peek(1) == '1')) ||
               (c == '&' && IsDigit(lx.Peek(1)))) {
      return LexNumber(lx);
    } else if (IsIdentStart(c) || (c == '&' && IsIdentStart(lx.Peek(1)))) {
      return LexIdentifier(lx);
    } else {
      return LexSymbol(lx);
    }
  }
  // Made without Finish, so the state stays as it is and a further call gives the same token.
  Token end = lx.Start(TokenKind::kEnd);
  end.end_line = state.line;
  return end;
}

LexResult Lex(std::string_view bytes, std::uint32_t file) {
  LexState state = StartLex(bytes, file);
  LexResult out;
  do {
    out.tokens.push_back(NextToken(state));
  } while (out.tokens.back().kind != TokenKind::kEnd);
  out.reports = std::move(state.reports);
  return out;
}

}  // namespace pascal
