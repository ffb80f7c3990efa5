#include "langserver/analysis.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "common/side_by_side.h"
#include "langserver/documents.h"
#include "langserver/outline_queries.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

constexpr off_t kMaxSourceFile = off_t{256} << 20;
constexpr char kLineEndCheck[] = "lf";

}  // namespace

void FinishAnalysis(Analysis& analysis) {
  // The editor hands over lines, not their ends: the line-end check reads
  // the saved file instead (LineEndFindings).
  authoring::CheckOptions options;
  options.disabled.insert(kLineEndCheck);
  analysis.first_topic.assign(65536, -1);
  for (const authoring::Topic& topic : analysis.outline.topics) {
    std::int32_t& first = analysis.first_topic[static_cast<std::size_t>(topic.label + 32768)];
    if (first < 0) first = topic.number;
  }
  // The leads and the checks read the outline only.
  RunSideBySide(2, analysis.outline.source.size() >= kSourceBytesWorthThreads, [&](std::size_t part) {
    if (part == 0) analysis.findings = authoring::RunChecks(analysis.outline.source, analysis.outline, options);
    if (part == 1) analysis.leads = LeadsByTopic(analysis);
  });
}

Analysis Analyse(const Document& document) {
  Analysis analysis;
  analysis.revision = document.revision;
  analysis.outline.source = SourceBytes(document.text, document.starts, &analysis.byte_starts);
  authoring::RereadOutline(analysis.outline, PathOfUri(document.uri));
  FinishAnalysis(analysis);
  return analysis;
}

std::vector<authoring::Finding> LineEndFindings(const std::string& path) {
  // Only a plain file of a source's size: a URI may name a device or a pipe.
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxSourceFile) {
    return {};
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {};
  authoring::Outline outline = authoring::ReadOutline(bytes, path);
  authoring::CheckOptions options;
  for (const authoring::CheckInfo& check : authoring::AllChecks()) {
    if (std::string_view(check.name) != kLineEndCheck) options.disabled.insert(check.name);
  }
  return authoring::RunChecks(bytes, outline, options);
}

}  // namespace langserver
