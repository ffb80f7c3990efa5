// The compiler's main sequence, its files and its report lines.
#include <sys/stat.h>

#include "common/number.h"
#include "common/runtime.h"
#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "compiler/layout.h"
#include "compiler/prescan.h"

namespace {

constexpr std::string_view kBanner = "Movrel help compiler";

// A line without a line number: the banner, the empty line, the file line.
void PrintLine(CompilerRun& run, std::string_view text) {
  if (run.collect_reports) {
    run.printed.append(text);
    run.printed.append("\r\n");
    return;
  }
  TextFile& out = StandardOutput();
  WriteText(out, text);
  EndTextLine(out);
  CheckIo();
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A help file created over the source itself would destroy it. A source in
// memory stands for the file of its name, where there is one.
bool NamesTheSource(const CompilerRun& run, const std::string& name) {
  struct stat target, source;
  if (stat(name.c_str(), &target) != 0) return false;
  bool found = run.source.fd >= 0 ? fstat(run.source.fd, &source) == 0
                                  : stat(run.source_name.c_str(), &source) == 0;
  return found && SameFile(target, source);
}

// A help file that is standard output's own file (the report sent to it,
// or a name such as /dev/stdout) would be overwritten by the report and
// overwrite it. Reports kept in memory go nowhere near it.
bool NamesStandardOutput(const CompilerRun& run, const std::string& name) {
  if (run.collect_reports || run.output.sink != BinarySink::kFile) return false;
  struct stat target, out;
  return stat(name.c_str(), &target) == 0 && fstat(1, &out) == 0 && SameFile(target, out);
}

// A name with a byte below 32 is no name an author meant: a source saved
// with lone LFs as line ends reads as one line, and the name would take in
// the whole source.
bool HoldsControlByte(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

void OpenSource(CompilerRun& run) {
  if (run.source_bytes) {
    AssignTextBytes(run.source, run.source_name, *run.source_bytes);
  } else {
    AssignText(run.source, run.source_name);
  }
  SetTextBuffer(run.source, kSourceBuffer);
  OpenTextRead(run.source);
}

// Both passes over the open source, in order; a fatal report ends them
// where it stands.
void CompileOpenSource(CompilerRun& run) {
  if (!PreScan(run)) {
    SetCurrentLine(run, "");
    Report(run, ReportKind::kNoIndexTable);
    return;
  }
  if (!WithinHelpFileLimits(run)) return;
  WriteFileHead(run);
  WriteTables(run);
  StartTopicPass(run);
  std::size_t topics = 0;
  while (EncodeNextTopic(run)) {
    // More label lines than the first pass counted: the source was
    // rewritten between the passes.
    if (++topics > run.labels.size()) break;
    if (!WriteTopic(run)) return;
  }
  // Other lines than the first pass read, even with as many topics: the
  // help file would mix both versions.
  if (topics != run.labels.size() || run.pass_digest != run.first_pass_digest) {
    SetCurrentLine(run, "");
    Report(run, ReportKind::kSourceChanged);
    DiscardHelpFile(run);
    return;
  }
  FixContextTable(run);
}

void CloseFiles(CompilerRun& run) {
  CloseBinaryFile(run.output);
  CheckIo();
  CloseText(run.source);
  CheckIo();
}

// Standard output is handed over and checked before the end, so that a
// report lost on a full or closed channel is not passed off as success.
[[noreturn]] void Finish() {
  FlushText(StandardOutput());
  CheckIo();
  EndProgram(0);
}

}  // namespace

void AppendReportLine(std::string& out, std::uint16_t line, std::string_view message, std::string_view quoted) {
  Text number = FormatDecimal(line);
  out.append(number.View());
  out.append(8 - number.length, ' ');
  out.append(" ");
  out.append(message);
  out.append(" \"");
  out.append(quoted);
  out.append("\".\r\n");
}

void SetCurrentLine(CompilerRun& run, std::string_view text) {
  StoreText(run.line, kLineCapacity, text);
}

void Report(CompilerRun& run, ReportKind kind) {
  std::string_view message = ReportText(kind);
  // Help file bytes gathered so far go out first: a failure in them must
  // stop the run before this report, as writing them at once would have.
  FlushBinaryFile(run.output);
  CheckIo();
  if (run.notes) run.notes->report_lines.push_back(run.source_line);
  if (run.collect_reports) {
    AppendReportLine(run.printed, run.line_counter, message, run.line.View());
    run.reports.push_back({run.line_counter, kind, run.line.ToString()});
    return;
  }
  run.report_line.clear();
  AppendReportLine(run.report_line, run.line_counter, message, run.line.View());
  TextFile& out = StandardOutput();
  WriteText(out, run.report_line);
  EndWrite(out);
  CheckIo();
}

bool OpenFiles(CompilerRun& run) {
  if (ArgCount(run.command_line) == 0) {
    Report(run, ReportKind::kNoInputFile);
    return false;
  }
  run.source_name = ArgText(run.command_line, 1);
  SetCurrentLine(run, run.source_name);
  PrintLine(run, JoinText("File ", run.line.View()).View());

  OpenSource(run);
  if (TakeIoError() != 0) {
    Report(run, ReportKind::kInputNotFound);
    return false;
  }

  ReadLine(run);
  if (!EqualsUpper(run.line.View().substr(0, kOutfileCommand.size()), kOutfileCommand)) {
    Report(run, ReportKind::kNoOutputName);
    return false;
  }
  SetCurrentLine(run, CommandText(run.line.View(), kOutfileCommand));

  std::string name = run.line.ToString();
  bool refused = name.empty() || HoldsControlByte(name) || NamesTheSource(run, name) ||
                 NamesStandardOutput(run, name);
  if (!refused) {
    AssignBinary(run.output, name);
    CreateBinaryFile(run.output);
    refused = TakeIoError() != 0;
  }
  if (refused) {
    Report(run, ReportKind::kCannotOpenOutput);
    return false;
  }
  Report(run, ReportKind::kOutputOpened);
  return true;
}

void CompileSource(CompilerRun& run) {
  PrintLine(run, kBanner);
  PrintLine(run, "");
  run.line_counter = 0;
  run.source_line = 0;
  run.pass_digest = 0;
  if (OpenFiles(run)) CompileOpenSource(run);
  CloseFiles(run);
}

void RunCompiler(CompilerRun& run) {
  CompileSource(run);
  Finish();
}
