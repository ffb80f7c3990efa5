#include "langserver/analysis.h"

#include <string_view>

#include "common/whole_file.h"
#include "langserver/documents.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

constexpr std::size_t kMaxSourceFile = std::size_t{256} << 20;
constexpr char kLineEndCheck[] = "lf";

}  // namespace

authoring::Analysis Analyse(const Document& document) {
  authoring::Analysis analysis;
  analysis.revision = document.revision;
  // The editor hands over lines, not their ends: the line-end check reads
  // the saved file instead (LineEndFindings).
  analysis.checks.disabled.insert(kLineEndCheck);
  analysis.outline.source = SourceBytes(document.text, document.starts, &analysis.byte_starts);
  authoring::AnalyseSource(analysis, PathOfUri(document.uri));
  return analysis;
}

std::vector<authoring::Finding> LineEndFindings(const std::string& path) {
  std::string bytes, error;
  // The server's one thread must not wait on a FIFO, a device or a file
  // that never ends.
  if (path.empty() || !ReadPlainFile(path, kMaxSourceFile, bytes, error)) return {};
  authoring::Outline outline = authoring::ReadOutline(bytes, path);
  authoring::CheckOptions options;
  for (const authoring::CheckInfo& check : authoring::AllChecks()) {
    if (std::string_view(check.name) != kLineEndCheck) options.disabled.insert(check.name);
  }
  return authoring::RunChecks(bytes, outline, options);
}

}  // namespace langserver
