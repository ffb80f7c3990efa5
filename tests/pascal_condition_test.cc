/*
 * Evaluates the conditions of Pascal's conditional directives against a symbol table and expects
 * true, false or unknown. One table runs through symbol tests, comparisons, arithmetic and SizeOf,
 * and expects unknown for malformed text and for parts that cannot be decided. A second test feeds
 * in symbols whose values refer to each other.
 */
#include "pascal/condition.h"

#include <gtest/gtest.h>

namespace {

using pascal::Truth;

TEST(PascalCondition, EvaluatesWhatTheCompilerWould) {
  // LEVEL = 3 holds if a symbol's value is itself evaluated: BASE is 2, so BASE + 1 gives 3.
  pascal::Symbols symbols = {{"FPC", ""}, {"FPC_FULLVERSION", "30202"}, {"CPU64", ""}, {"FPC_OBJFPC", ""}, {"LEVEL", "BASE + 1"},
                             {"BASE", "2"}, {"NAME", "'abc'"}};
  // In `defined(NOPE) and (CompilerVersion >= 24)` the false left side settles the result, while
  // `defined(FPC) and declared(SomeType)` hangs on its unknown right side.
  struct Case {
    const char* expression;
    Truth truth;
  } cases[] = {
      {"defined(FPC)", Truth::kTrue},
      {"defined(fpc)", Truth::kTrue},
      {"DEFINED(DELPHI)", Truth::kFalse},
      {"undefined(DELPHI)", Truth::kTrue},
      {"not defined(FPC)", Truth::kFalse},
      {"defined(FPC) and defined(CPU64)", Truth::kTrue},
      {"defined(FPC) and not defined(CPU64)", Truth::kFalse},
      {"defined(X) or defined(CPU64)", Truth::kTrue},
      {"defined(FPC) xor defined(CPU64)", Truth::kFalse},
      {"FPC_FULLVERSION >= 30200", Truth::kTrue},
      {"FPC_FULLVERSION < 30000", Truth::kFalse},
      {"FPC_FULLVERSION = 30202", Truth::kTrue},
      {"(FPC_FULLVERSION div 10000) <> 3", Truth::kFalse},
      {"FPC_FULLVERSION mod 100 = 2", Truth::kTrue},
      {"1 shl 4 = 16", Truth::kTrue},
      {"-2 + 3 * 4 = 10", Truth::kTrue},
      {"LEVEL = 3", Truth::kTrue},
      {"NAME = 'abc'", Truth::kTrue},
      {"declared(UnicodeString)", Truth::kTrue},
      // Unknown parts only count where they decide.
      {"defined(FPC) or declared(SomeType)", Truth::kTrue},
      {"defined(NOPE) and (CompilerVersion >= 24)", Truth::kFalse},
      {"CompilerVersion >= 24.0", Truth::kUnknown},
      {"declared(SomeType)", Truth::kUnknown},
      {"defined(FPC) and declared(SomeType)", Truth::kUnknown},
      {"FPC", Truth::kUnknown},  // a symbol without a value
      {"1 div 0 = 1", Truth::kUnknown},
      {"SizeOf(Pointer) = 8", Truth::kTrue},
      {"SizeOf(Char) = 2", Truth::kFalse},
      {"SizeOf(Integer) = 4", Truth::kTrue},
      {"SizeOf(TMyRecord) = 4", Truth::kUnknown},
      {"", Truth::kUnknown},
      {"defined(FPC) )", Truth::kUnknown},
      {"(defined(FPC)", Truth::kUnknown},
  };
  for (const Case& c : cases) {
    pascal::ConditionResult r = pascal::EvaluateCondition(c.expression, symbols);
    EXPECT_EQ(r.truth, c.truth) << c.expression;
    // A reason must come with an unknown result and with no other, so this fails in both
    // directions.
    EXPECT_EQ(r.truth == Truth::kUnknown, !r.why.empty()) << c.expression;
  }
}

TEST(PascalCondition, AValueThatNamesItselfEnds) {
  // A leads to B and B back to A. Following the values without a stop would recurse until the
  // stack ran out.
  pascal::Symbols symbols = {{"A", "B"}, {"B", "A"}};
  EXPECT_EQ(pascal::EvaluateCondition("A = 1", symbols).truth, Truth::kUnknown);
}

}  // namespace
