// The compiler for other programs: the same run as Movrel's, with the
// reports collected instead of printed and the program never ended.
#include "compiler/compile.h"

#include "common/runtime.h"
#include "compiler/compiler.h"

CompileResult::CompileResult() = default;
CompileResult::CompileResult(CompileResult&&) noexcept = default;
CompileResult& CompileResult::operator=(CompileResult&&) noexcept = default;
CompileResult::~CompileResult() = default;

CompileResult CompileHelpSource(const CompileInput& input, BinarySink sink) {
  CompileResult result;
  result.run = std::make_unique<CompilerRun>();
  CompilerRun& run = *result.run;
  run.command_line.words = {input.name};
  run.source_bytes = input.bytes;
  run.output.sink = sink;
  run.collect_reports = true;
  run.notes = input.notes;

  // The one I/O error code is the caller's too: its pending failure must
  // neither stop this run nor be lost to it.
  std::uint16_t pending = TakeIoError();
  CompileSource(run);
  if (pending) SetIoError(pending);

  result.printed = std::move(run.printed);
  result.reports = std::move(run.reports);
  result.help_file.assign(run.output.memory.begin(), run.output.memory.end());
  run.output.memory = {};
  run.source_bytes.reset();
  run.source.memory = {};
  return result;
}
