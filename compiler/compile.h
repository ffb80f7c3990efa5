// Compiling a help source for another program: the source given as a file
// or as bytes in memory, the help file kept in a file, in memory or nowhere,
// and the report lines handed back both as records and as the exact bytes
// that Movrel prints. A compilation always returns to its caller, after a
// fatal error too, and one call leaves nothing behind for the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/binary_file.h"
#include "compiler/messages.h"

struct CompilerRun;
struct SourceNotes;

/// The source to compile.
struct CompileInput {
  std::string name;  // as the file line shows it; the file opened unless `bytes` is set
  // The source's bytes, read with the same line rules, loads and buffer as a
  // file holding them; kept by the caller until the call returns.
  std::optional<std::string_view> bytes;
  // Where the passes note the places of topics, cross references and index
  // lines (compiler/source_notes.h); none when null.
  SourceNotes* notes = nullptr;
};

/// One report line as a record.
struct ReportRecord {
  std::uint16_t line = 0;  // the line counter when it was reported
  ReportKind kind = ReportKind::kNoInputFile;
  std::string quoted;  // the current line, byte for byte
};

struct CompileResult {
  std::string printed;                // what Movrel writes on standard output
  std::vector<ReportRecord> reports;  // its report lines, in order
  std::string help_file;              // the help file, when it was kept in memory
  std::unique_ptr<CompilerRun> run;   // the passes' tables (labels, index, description)
  CompileResult();
  CompileResult(CompileResult&&) noexcept;
  CompileResult& operator=(CompileResult&&) noexcept;
  ~CompileResult();
};

/// Compiles `input` as Movrel would, with the help file going to `sink`
/// (BinarySink::kFile writes the file that the source's first line names).
/// The reports are Movrel's own; with a sink other than a file, creating the
/// file cannot fail, so "Successfully opened output file" is reported
/// wherever the name is one Movrel accepts before trying it. A pending I/O
/// error code of the caller is kept aside and given back. A source in
/// memory written to memory or nowhere meets no run-time error stop; a file
/// source or sink fails as in Movrel (the run-time error stop ends the
/// process), and so does exhausted memory.
CompileResult CompileHelpSource(const CompileInput& input, BinarySink sink = BinarySink::kNothing);

/// One report line as Movrel prints it: the line number left-aligned in 8
/// columns, a blank, the message, a blank, the quoted text, a full stop and
/// CR LF; appended to `out`.
void AppendReportLine(std::string& out, std::uint16_t line, std::string_view message, std::string_view quoted);
