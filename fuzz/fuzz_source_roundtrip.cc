// Help files back into sources, on arbitrary source bytes: the input becomes
// a source after a first line naming the help file; whatever help file it
// compiles to is written back as a source (as Helpdump --source writes and
// checks it), which must compile to a file of the same content (Helpdump
// --diff's comparison) whenever the writer names no problem: --source ends
// 0 only for a source that gives the file's content. The outline and the author's checks
// run over the same input and must keep their places within its lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "authoring/checks.h"
#include "authoring/outline.h"
#include "authoring/written_source.h"
#include "compiler/compile.h"
#include "fuzz_support.h"
#include "helpfile/diff.h"
#include "helpfile/reader.h"

namespace {

using fuzz_support::Expect;
using fuzz_support::Fail;

constexpr std::size_t kMaxSource = 1 << 16;

void CheckOutline(const std::string& source) {
  authoring::Outline outline = authoring::ReadOutline(source, "s");
  for (const authoring::CrossRef& ref : outline.refs) {
    std::size_t length = authoring::CompiledLine(outline, ref.line).size();
    Expect(ref.first_column >= 1 && ref.first_column <= ref.last_column && ref.last_column <= ref.end_column &&
               ref.end_column <= length,
           "a cross reference's columns outside its line");
  }
  for (const authoring::Topic& topic : outline.topics) {
    Expect(topic.label_line >= 1 && topic.label_line <= authoring::LineCount(outline), "a label line not read");
  }
  for (const authoring::Finding& finding : authoring::RunChecks(source, outline, {})) {
    Expect(finding.line >= 1 && finding.first_column <= finding.last_column, "a finding out of place");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxSource) return 0;
  std::string source = "%OUTFILE f.hlp\r\n";
  source.append(fuzz_support::AsText(data, size));
  CheckOutline(source);

  CompileResult first = CompileHelpSource({"s", source}, BinarySink::kMemory);
  if (first.help_file.empty()) return 0;
  helpfile::ParseResult a = helpfile::ParseHelpFile(first.help_file);
  if (!a.file) Fail(("the compiled file is broken: " + helpfile::FormatError(a.error)).c_str());
  helpfile::SourceText back = authoring::WriteCheckedSource(*a.file, "f.hlp");
  if (!back.problems.empty()) return 0;
  CompileResult again = CompileHelpSource({"s", back.source}, BinarySink::kMemory);
  helpfile::ParseResult b = helpfile::ParseHelpFile(again.help_file);
  if (!b.file) Fail("the source written back does not compile to a valid file", first.help_file, back.source);
  helpfile::Differences found = helpfile::CompareHelpFiles(*a.file, *b.file);
  if (!found.content.empty()) Fail(found.content.front().c_str(), source, back.source);
  return 0;
}
