#include "pascal/lexer.h"

#include <cctype>
#include <cstring>

namespace pascal {

bool IsWord(const Token& token, const char* word) {
  if (token.kind != TokenKind::kIdentifier || token.text.size() != std::strlen(word)) return false;
  for (std::size_t i = 0; i < token.text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(token.text[i])) != word[i]) return false;
  }
  return true;
}

bool IsSymbol(const Token& token, const char* symbol) {
  return token.kind == TokenKind::kSymbol && token.text == symbol;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

namespace {

struct Lexer {
  std::string_view in;
  std::uint32_t file;
  std::size_t pos = 0;
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  bool spaced = true;
  LexResult out;

  bool AtEnd() const { return pos >= in.size(); }
  char Peek(std::size_t ahead = 0) const { return pos + ahead < in.size() ? in[pos + ahead] : '\0'; }
  std::uint32_t Column() const { return static_cast<std::uint32_t>(pos - line_start + 1); }

  // Moves past one byte, counting CR LF, LF and CR alone as line ends.
  void Advance() {
    char c = in[pos++];
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
      ++line;
      line_start = pos;
    }
  }

  Token Start(TokenKind kind) {
    Token token;
    token.kind = kind;
    token.file = file;
    token.line = line;
    token.column = Column();
    token.spaced = spaced;
    return token;
  }

  void Finish(Token& token) {
    token.end_line = line;
    spaced = token.kind == TokenKind::kComment || token.kind == TokenKind::kDirective;
    out.tokens.push_back(std::move(token));
  }

  void Report(std::uint32_t at_line, std::uint32_t at_column, std::string message) {
    out.reports.push_back({file, at_line, at_column, std::move(message)});
  }
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A comment or directive from its opening delimiter (`open_size` bytes) to
// `close`; the body excludes both.
void LexBracketed(Lexer& lx, std::size_t open_size, std::string_view close, CommentStyle style) {
  Token token = lx.Start(TokenKind::kComment);
  token.style = style;
  for (std::size_t i = 0; i < open_size; ++i) lx.Advance();
  if (lx.Peek() == '$') {
    token.kind = TokenKind::kDirective;
    lx.Advance();
  }
  std::size_t body = lx.pos;
  std::size_t end = lx.in.find(close, lx.pos);
  if (end == std::string_view::npos) {
    lx.Report(token.line, token.column, "Unterminated comment");
    end = lx.in.size();
  }
  token.text = lx.in.substr(body, end - body);
  while (lx.pos < end) lx.Advance();
  for (std::size_t i = 0; i < close.size() && !lx.AtEnd(); ++i) lx.Advance();
  lx.Finish(token);
}

void LexLineComment(Lexer& lx) {
  Token token = lx.Start(TokenKind::kComment);
  token.style = CommentStyle::kSlashes;
  lx.pos += 2;
  std::size_t body = lx.pos;
  while (!lx.AtEnd() && lx.Peek() != '\n' && lx.Peek() != '\r') ++lx.pos;
  token.text = lx.in.substr(body, lx.pos - body);
  lx.Finish(token);
}

// 'text' pieces and #code pieces, joined as one constant.
void LexString(Lexer& lx) {
  Token token = lx.Start(TokenKind::kString);
  std::size_t start = lx.pos;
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
  token.text = lx.in.substr(start, lx.pos - start);
  lx.Finish(token);
}

void LexNumber(Lexer& lx) {
  Token token = lx.Start(TokenKind::kNumber);
  std::size_t start = lx.pos;
  char first = lx.Peek();
  if (first == '$' || first == '%' || first == '&') {
    lx.Advance();
    while (IsHex(lx.Peek()) || lx.Peek() == '_') lx.Advance();
  } else {
    while (IsDigit(lx.Peek()) || lx.Peek() == '_') lx.Advance();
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
  token.text = lx.in.substr(start, lx.pos - start);
  lx.Finish(token);
}

void LexIdentifier(Lexer& lx) {
  Token token = lx.Start(TokenKind::kIdentifier);
  if (lx.Peek() == '&') lx.Advance();  // &begin: a reserved word used as a name
  std::size_t start = lx.pos;
  while (IsIdentChar(lx.Peek())) lx.Advance();
  token.text = lx.in.substr(start, lx.pos - start);
  lx.Finish(token);
}

void LexSymbol(Lexer& lx) {
  static constexpr const char* kPairs[] = {":=", "<=", ">=", "<>", "..", "**", "><", "+=", "-=", "*=", "/=", "(.", ".)"};
  Token token = lx.Start(TokenKind::kSymbol);
  for (const char* pair : kPairs) {
    if (lx.Peek() == pair[0] && lx.Peek(1) == pair[1]) {
      token.text = lx.in.substr(lx.pos, 2);
      lx.Advance();
      lx.Advance();
      lx.Finish(token);
      return;
    }
  }
  token.text = lx.in.substr(lx.pos, 1);
  lx.Advance();
  lx.Finish(token);
}

}  // namespace

LexResult Lex(std::string_view bytes, std::uint32_t file) {
  Lexer lx{bytes, file, 0, 1, 0, true, {}};
  lx.out.tokens.reserve(bytes.size() / 4);
  if (bytes.find('\0') != std::string_view::npos) {
    lx.Report(1, 1, "Binary file: not a Pascal source");
    lx.pos = bytes.size();
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) lx.pos = lx.line_start = 3;  // a UTF-8 byte order mark
  while (!lx.AtEnd()) {
    char c = lx.Peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\x1a') {
      lx.Advance();
      lx.spaced = true;
    } else if (c == '{') {
      LexBracketed(lx, 1, "}", CommentStyle::kBrace);
    } else if (c == '(' && lx.Peek(1) == '*') {
      LexBracketed(lx, 2, "*)", CommentStyle::kParen);
    } else if (c == '/' && lx.Peek(1) == '/') {
      LexLineComment(lx);
    } else if (c == '\'' || (c == '#' && (IsDigit(lx.Peek(1)) || lx.Peek(1) == '$'))) {
      LexString(lx);
    } else if (IsDigit(c) || (c == '$' && IsHex(lx.Peek(1))) || (c == '%' && (lx.Peek(1) == '0' || lx.Peek(1) == '1')) ||
               (c == '&' && IsDigit(lx.Peek(1)))) {
      LexNumber(lx);
    } else if (IsIdentStart(c) || (c == '&' && IsIdentStart(lx.Peek(1)))) {
      LexIdentifier(lx);
    } else {
      LexSymbol(lx);
    }
  }
  Token end = lx.Start(TokenKind::kEnd);
  end.end_line = lx.line;
  lx.out.tokens.push_back(end);
  return std::move(lx.out);
}

}  // namespace pascal
