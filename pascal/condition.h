// The expressions of {$IF} and {$ELSEIF}: defined(), undefined(),
// declared(), not/and/or/xor, comparisons and integer arithmetic over
// numbers and the values of symbols (FPC_FULLVERSION >= 30200).
//
// What cannot be known without compiling (a name that is no symbol, a
// declared() of a name outside the known system names) is unknown, and
// unknown only spreads where it decides the result: `defined(FPC) or X` is
// true whatever X is.
#pragma once

#include <functional>
#include <map>
#include <optional>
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

/// The value (a number's text) of a constant declared in Pascal that an
/// expression names by its upper-case key, or nothing: the compiler
/// evaluates the constants of the units a unit uses in its conditions.
using ConstantValue = std::function<std::optional<std::string>(const std::string& key)>;

/// Evaluates the text of an {$IF} directive after the word IF. A name that
/// is no symbol is looked up with `constants` (when given).
ConditionResult EvaluateCondition(std::string_view expression, const Symbols& symbols,
                                  const ConstantValue& constants = {});

/// The value of a constant's expression, when it is a number.
std::optional<double> EvaluateNumber(std::string_view expression, const Symbols& symbols,
                                     const ConstantValue& constants = {});

/// The name in upper case, as Symbols keys it.
std::string SymbolKey(std::string_view name);

}  // namespace pascal
