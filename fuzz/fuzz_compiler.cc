// The whole compiler on arbitrary source bytes, in-process and in memory, as
// the checker and the language server call it: the input becomes the source
// after a first line naming the help file, and every run that writes a help
// file must leave one that the reader accepts, that holds what the pre-scan
// found, and whose topics read back as the source model says
// (tests/source_model.h, the round-trip test's model). Report lines keep
// their layout whatever the source holds, and the records say the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/runtime.h"
#include "compiler/compile.h"
#include "compiler/compiler.h"
#include "fuzz_support.h"
#include "helpfile/reader.h"
#include "tests/source_model.h"

namespace {

using fuzz_support::Expect;
using fuzz_support::Fail;

// Large enough for thousands of topics; a bound keeps one input's time low.
constexpr std::size_t kMaxSource = 1 << 20;

// After the banner and the empty line: the file line, then report lines
// with the number left-aligned in 8 columns and a blank in column 9.
// Gives the fatal messages among them.
std::vector<std::string> CheckReportLines(const std::string& out) {
  std::vector<std::string> fatal;
  std::size_t at = out.find("\r\n\r\nFile ");
  if (at == std::string::npos) Fail("no banner and file line", {}, out);
  at = out.find("\r\n", at + 4) + 2;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) Fail("a report line without its line end", {}, out.substr(at));
    std::string_view line(out.data() + at, end - at);
    bool number = line.size() >= 12 && line[0] >= '0' && line[0] <= '9' && line[8] == ' ' &&
                  line[9] != ' ' && line.substr(line.size() - 2) == "\".";
    for (std::size_t i = 1; number && i < 8; ++i) {
      number = (line[i] >= '0' && line[i] <= '9' && line[i - 1] != ' ') || line[i] == ' ';
    }
    if (!number) Fail("a report line out of layout", {}, line);
    std::string_view message = line.substr(9);
    if (message.starts_with("Fatal Error: ")) {
      fatal.emplace_back(message.substr(0, message.find(" \"")));
    }
    at = end + 2;
  }
  return fatal;
}

}  // namespace

void CheckRecords(const CompileResult& result) {
  std::string lines;
  for (const ReportRecord& record : result.reports) {
    AppendReportLine(lines, record.line, ReportText(record.kind), record.quoted);
  }
  std::string_view printed = result.printed;
  Expect(printed.ends_with(lines), "the records are not the report lines printed");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxSource) return 0;
  std::string source = "%OUTFILE fuzz.hlp\r\n";
  source.append(fuzz_support::AsText(data, size));

  CompileResult result = CompileHelpSource({"source", source}, BinarySink::kMemory);
  Expect(TakeIoError() == 0, "the run left a failure pending");
  CheckRecords(result);
  const CompilerRun* run = result.run.get();

  std::vector<std::string> fatal = CheckReportLines(result.printed);
  const std::string& help = result.help_file;
  if (help.empty()) {
    // Only a source without an index section, or beyond the help file's
    // limits, leaves the help file empty, and the report says which.
    Expect(fatal.size() == 1, "an empty help file without a fatal report");
    Expect(fatal[0] == "Fatal Error: Index Table was not found" ||
               fatal[0] == "Fatal Error: Too many topics" ||
               fatal[0] == "Fatal Error: Index Table too large" ||
               fatal[0] == "Fatal Error: Help file too large",
           "an empty help file after another fatal report");
    return 0;
  }
  Expect(fatal.empty(), "a fatal report, yet the help file was written");
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(help);
  if (!parsed.file) Fail(helpfile::FormatError(parsed.error).c_str(), {}, help);
  const helpfile::HelpFile& file = *parsed.file;
  Expect(file.topics.size() == run->labels.size(), "not one topic per label line");
  Expect(file.index.size() == run->index.size(), "not one index entry per index line");
  Expect(file.description == run->description, "the description differs");
  for (std::size_t i = 0; i < file.index.size(); ++i) {
    Expect(file.index[i].topic == FindLabel(*run, run->index[i].label),
           "an index entry leads to the wrong topic");
  }
  std::string difference = source_model::Compare(source_model::ExpectedFrom(source), help,
                                                 /*near_code_limit_allowed=*/true);
  if (!difference.empty()) Fail(difference.c_str());
  return 0;
}
