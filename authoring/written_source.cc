/*
 * Writes a help file as source, compiles that source in memory, parses the result and compares it
 * with the file it started from. The comparison runs only when the writer reported no problems,
 * and it adds at most one problem of its own.
 */
#include "authoring/written_source.h"

#include "compiler/compile.h"
#include "helpfile/diff.h"

namespace authoring {

namespace {

std::string CompiledAgain(const helpfile::HelpFile& file, const std::string& source) {
  CompileResult compiled = CompileHelpSource({"source", source}, BinarySink::kMemory);
  helpfile::ParseResult parsed = helpfile::ParseHelpFile(compiled.help_file);
  if (!parsed.file) return "compiled, the source gives no valid help file";
  helpfile::Differences found = helpfile::CompareHelpFiles(file, *parsed.file);
  if (found.content.empty()) return "";
  std::string problem = "compiled, the source gives other content (A: the file, B: the source compiled): " +
                        found.content.front();
  // With three differences the text names the first and ends in ", and 2 more".
  if (found.content.size() > 1) problem += ", and " + std::to_string(found.content.size() - 1) + " more";
  return problem;
}

}  // namespace

helpfile::SourceText WriteCheckedSource(const helpfile::HelpFile& file, std::string_view outfile_name) {
  helpfile::SourceText text = helpfile::WriteSource(file, outfile_name);
  if (!text.problems.empty()) return text;
  std::string problem = CompiledAgain(file, text.source);
  if (!problem.empty()) text.problems.push_back(std::move(problem));
  return text;
}

}  // namespace authoring
