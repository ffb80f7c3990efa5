// The symbols the Pascal compiler defines before it reads a unit, for the
// machine the tools were built on: taken from the compiler itself at build
// time (its target, processor, version and features, FPC_FULLVERSION with
// its value), or, where the build found no compiler, a fixed set for Free
// Pascal 3.2.2 on x86_64 Linux.
#pragma once

#include "pascal/condition.h"

namespace pascal {

/// The symbols, without the mode's own (the preprocessor adds that).
Symbols PredefinedSymbols();

/// True when they came from the compiler at build time.
bool PredefinedFromCompiler();

}  // namespace pascal
