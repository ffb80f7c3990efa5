// The compiler's first pass: reads the source once after its first line,
// reports problems, and leaves in the run what the writing phases need: the
// context-label table (topic numbers), the description, the sorted index and
// the compression table. Leaves the source rewound and the line counter 0.
#pragma once

#include "compiler/compiler.h"

/// Runs the pass; true when the source has an index section.
bool PreScan(CompilerRun& run);

/// Entries 1 to 13: the most frequent counted characters, lowest byte first
/// on equal counts; when none is left an entry repeats the one before.
void ChooseCompressionTable(CompilerRun& run);
