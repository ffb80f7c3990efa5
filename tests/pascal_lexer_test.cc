/*
 * Splits small pieces of Pascal source into tokens and compares their kinds, texts and places.
 * Describe prints a token list as one string for the table of small inputs. Further tests check
 * lines and columns over mixed line ends, the reports for broken input, and the flag for a gap
 * before a token.
 */
#include "pascal/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tokens as kind letters and texts: I name, N number, S string, Y symbol,
// C comment, D directive.
std::string Describe(const pascal::LexResult& r) {
  std::string out;
  for (const pascal::Token& t : r.tokens) {
    // The end token has no letter in kLetters, so the loop must stop before the lookup.
    if (t.kind == pascal::TokenKind::kEnd) break;
    static const char kLetters[] = "INSYCD";
    if (!out.empty()) out += ' ';
    out += kLetters[static_cast<int>(t.kind)];
    out += "[";
    out += t.text;
    out += "]";
  }
  return out;
}

TEST(PascalLexer, TokensOfSmallInputs) {
  // Comments and directives lose their delimiters and &begin loses its &, while a string keeps its
  // quotes and # codes as one token. In `1..2` the first dot must not be taken as a decimal point.
  struct Case {
    const char* input;
    const char* tokens;
  } cases[] = {
      {"a:=b;", "I[a] Y[:=] I[b] Y[;]"},
      {"x: array[1..10] of Byte", "I[x] Y[:] I[array] Y[[] N[1] Y[..] N[10] Y[]] I[of] I[Byte]"},
      {"$FF %101 &17 1.5e3 2", "N[$FF] N[%101] N[&17] N[1.5e3] N[2]"},
      {"'it''s'#13#$0A'x'", "S['it''s'#13#$0A'x']"},
      {"&begin", "I[begin]"},
      {"{ doc } (* old *) // line", "C[ doc ] C[ old ] C[ line]"},
      {"{$IFDEF X}(*$I a.inc*)", "D[IFDEF X] D[I a.inc]"},
      {"a<>b<=c>=d..e", "I[a] Y[<>] I[b] Y[<=] I[c] Y[>=] I[d] Y[..] I[e]"},
      {"\xEF\xBB\xBFunit", "I[unit]"},
      {"1..2", "N[1] Y[..] N[2]"},
      {"P^.X", "I[P] Y[^] Y[.] I[X]"},
  };
  for (const Case& c : cases) {
    pascal::LexResult r = pascal::Lex(c.input, 0);
    EXPECT_EQ(Describe(r), c.tokens) << c.input;
    EXPECT_TRUE(r.reports.empty()) << c.input;
  }
}

TEST(PascalLexer, PlacesAreLinesAndColumnsOverEveryLineEnd) {
  // CR LF, LF and a lone CR each count as one line end, so token n stands in line n and column n.
  // The 3 is a file number that each token hands back.
  pascal::LexResult r = pascal::Lex("a\r\n b\n  c\r   d", 3);
  ASSERT_EQ(r.tokens.size(), 5u);
  std::uint32_t expected[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.tokens[i].line, expected[i][0]);
    EXPECT_EQ(r.tokens[i].column, expected[i][1]);
    EXPECT_EQ(r.tokens[i].file, 3u);
  }
}

TEST(PascalLexer, BrokenInputIsReportedAndReadToTheEnd) {
  // The size is given because the last input holds a zero byte, at which a plain C string would
  // end after "unit".
  struct Case {
    const char* input;
    std::size_t size;
    const char* message;
  } cases[] = {
      {"a { never closed", 16, "Unterminated comment"},
      {"a (* never closed", 17, "Unterminated comment"},
      {"s := 'open\nb", 12, "Unterminated string"},
      {"unit\0x", 6, "Binary file: not a Pascal source"},
  };
  for (const Case& c : cases) {
    pascal::LexResult r = pascal::Lex(std::string_view(c.input, c.size), 0);
    ASSERT_EQ(r.reports.size(), 1u) << c.input;
    EXPECT_EQ(r.reports[0].message, c.message);
    EXPECT_EQ(r.tokens.back().kind, pascal::TokenKind::kEnd);
  }
}

TEST(PascalLexer, SpacedTellsWhetherABlankOrCommentStoodBefore) {
  pascal::LexResult r = pascal::Lex("TList<T> a {c}b", 0);
  std::vector<bool> spaced;
  for (const pascal::Token& t : r.tokens) {
    if (t.kind != pascal::TokenKind::kEnd && t.kind != pascal::TokenKind::kComment) spaced.push_back(t.spaced);
  }
  // The first token counts as spaced although nothing stands before it, and b does because a
  // comment does.
  EXPECT_EQ(spaced, (std::vector<bool>{true, false, false, false, true, true}));
}

}  // namespace
