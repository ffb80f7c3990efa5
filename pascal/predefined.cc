#include "pascal/predefined.h"

#include <utility>

namespace pascal {

namespace {

// Name, value: what the build asked the compiler (predefined_symbols.inc,
// written by predefined.cmake), or the fixed set.
constexpr std::pair<const char*, const char*> kSymbols[] = {
#include "predefined_symbols.inc"
};

}  // namespace

Symbols PredefinedSymbols() {
  Symbols symbols;
  for (const auto& [name, value] : kSymbols) symbols[SymbolKey(name)] = value;
  return symbols;
}

bool PredefinedFromCompiler() { return PREDEFINED_FROM_COMPILER != 0; }

}  // namespace pascal
