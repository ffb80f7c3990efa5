// The compiler's main sequence, its files and its report lines.
#include <sys/stat.h>

#include "common/number.h"
#include "common/runtime.h"
#include "compiler/compiler.h"
#include "compiler/layout.h"
#include "compiler/prescan.h"

namespace {

constexpr std::string_view kBanner = "Movrel help compiler";

void WriteLineAndCheck(std::string_view text) {
  TextFile& out = StandardOutput();
  WriteText(out, text);
  EndTextLine(out);
  CheckIo();
}

// Standard output is handed over and checked before the end, so that a
// report lost on a full or closed channel is not passed off as success.
[[noreturn]] void Finish() {
  FlushText(StandardOutput());
  CheckIo();
  EndProgram(0);
}

// A help file created over the source itself would destroy it.
bool NamesTheSource(const CompilerRun& run, const std::string& name) {
  struct stat target, source;
  return stat(name.c_str(), &target) == 0 && fstat(run.source.fd, &source) == 0 &&
         target.st_dev == source.st_dev && target.st_ino == source.st_ino;
}

}  // namespace

void SetCurrentLine(CompilerRun& run, std::string_view text) {
  StoreText(run.line, kLineCapacity, text);
}

void Report(CompilerRun& run, std::string_view message) {
  // Help file bytes gathered so far go out first: a failure in them must
  // stop the run before this report, as writing them at once would have.
  FlushBinaryFile(run.output);
  CheckIo();
  Text number = FormatDecimal(run.line_counter);
  TextFile& out = StandardOutput();
  WriteText(out, number.View());
  WriteText(out, std::string_view("        ", 8 - number.length));
  WriteText(out, " ");
  WriteText(out, message);
  WriteText(out, " \"");
  WriteText(out, run.line.View());
  WriteText(out, "\".");
  EndTextLine(out);
  CheckIo();
}

void OpenFiles(CompilerRun& run) {
  if (ArgCount(run.command_line) == 0) {
    Report(run, "Input file was not specified");
    Finish();
  }
  run.source_name = ArgText(run.command_line, 1);
  SetCurrentLine(run, run.source_name);
  WriteText(StandardOutput(), "File ");
  WriteLineAndCheck(run.line.View());

  AssignText(run.source, run.source_name);
  SetTextBuffer(run.source, kSourceBuffer);
  OpenTextRead(run.source);
  if (TakeIoError() != 0) {
    Report(run, "Fatal Error: Cannot find input file");
    Finish();
  }

  ReadLine(run);
  if (!EqualsUpper(SubText(run.line.View(), 1, 8).View(), "%OUTFILE")) {
    Report(run, "Fatal Error: Cannot find output file name");
    Finish();
  }
  SetCurrentLine(run, SubText(run.line.View(), 10, kMaxTextLength).View());

  std::string name = run.line.ToString();
  bool refused = name.empty() || NamesTheSource(run, name);
  if (!refused) {
    AssignBinary(run.output, name);
    CreateBinaryFile(run.output);
    refused = TakeIoError() != 0;
  }
  if (refused) {
    Report(run, "Fatal Error: Cannot open output file");
    Finish();
  }
  Report(run, "Successfully opened output file");
}

void CompileSource(CompilerRun& run) {
  WriteLineAndCheck(kBanner);
  WriteLineAndCheck("");
  run.line_counter = 0;
  OpenFiles(run);
  if (PreScan(run)) {
    WriteHelpFile(run);
  } else {
    SetCurrentLine(run, "");
    Report(run, "Fatal Error: Index Table was not found");
  }
  CloseBinaryFile(run.output);
  CheckIo();
  CloseText(run.source);
  CheckIo();
}

void RunCompiler(CompilerRun& run) {
  CompileSource(run);
  Finish();
}
