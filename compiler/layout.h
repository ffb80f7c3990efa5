// The help file, written strictly front to back except for two patches:
// the index record's length word and, at the very end, the context table,
// whose topic positions are only known once every topic has been appended.
// Every write, seek and position query is checked at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/compiler.h"

/// True when the pre-scanned source fits the help file's fields; otherwise
/// reported, before anything is written, so the help file stays empty.
bool WithinHelpFileLimits(CompilerRun& run);

/// Signature block, header record and compression record.
void WriteFileHead(CompilerRun& run);
/// Context record (table reserved), index record, description record;
/// creates the position table.
void WriteTables(CompilerRun& run);
/// Appends the topic in the run's nibble stream and keyword list as the next
/// topic. False when it would begin beyond the 24-bit positions: reported,
/// and the help file is emptied. A topic beyond the context table (met only
/// when the source changed between the passes, which the driver refuses)
/// is left out.
bool WriteTopic(CompilerRun& run);
/// Writes every topic's position into the reserved context table.
void FixContextTable(CompilerRun& run);
/// Empties the help file after a fatal report, so that nothing written so
/// far can pass for a help file.
void DiscardHelpFile(CompilerRun& run);

/// How an index keyword is stored after its predecessor: `shared` leading
/// characters taken over, then `own` characters of its own.
struct FrontCode {
  unsigned shared = 0;
  unsigned own = 0;
};
FrontCode FrontCodeKeyword(std::string_view previous, std::string_view keyword);
/// The index record's body: entry count and every front-coded entry.
std::size_t IndexBodySize(const CompilerRun& run);
