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

/// Head, tables and every topic, after the pre-scan found an index section.
/// A source beyond the help file's limits is reported and leaves the help
/// file empty; the driver closes the files either way.
void WriteHelpFile(CompilerRun& run);

/// Signature block, header record and compression record.
void WriteFileHead(CompilerRun& run);
/// Context record (table reserved), index record, description record;
/// creates the position table.
void WriteTables(CompilerRun& run);
/// Appends the topic in the run's nibble stream and keyword list as the next
/// topic. False when it would begin beyond the 24-bit positions: reported,
/// and the help file is emptied.
bool WriteTopic(CompilerRun& run);
/// Writes every topic's position into the reserved context table.
void FixContextTable(CompilerRun& run);

/// How an index keyword is stored after its predecessor: `shared` leading
/// characters taken over, then `own` characters of its own.
struct FrontCode {
  unsigned shared = 0;
  unsigned own = 0;
};
FrontCode FrontCodeKeyword(std::string_view previous, std::string_view keyword);
/// The index record's body: entry count and every front-coded entry.
std::size_t IndexBodySize(const CompilerRun& run);
