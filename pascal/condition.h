// The expressions of {$IF} and {$ELSEIF}: defined(), undefined(),
// declared(), not/and/or/xor, comparisons and integer arithmetic over
// numbers and the values of symbols (FPC_FULLVERSION >= 30200).
//
// What cannot be known without compiling (a name that is no symbol, a
// declared() of a name outside the known system names) is unknown, and
// unknown only spreads where it decides the result: `defined(FPC) or X` is
// true whatever X is.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pascal {

/// Defined symbols by upper-case name, with their values ("" when none).
using Symbols = std::map<std::string, std::string>;

enum class Truth { kFalse, kTrue, kUnknown };

struct ConditionResult {
  Truth truth = Truth::kUnknown;
  std::string why;  // for kUnknown: what could not be evaluated
};

/// Evaluates the text of an {$IF} directive after the word IF.
ConditionResult EvaluateCondition(std::string_view expression, const Symbols& symbols);

/// The name in upper case, as Symbols keys it.
std::string SymbolKey(std::string_view name);

}  // namespace pascal
