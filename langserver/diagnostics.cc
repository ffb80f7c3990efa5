// textDocument/publishDiagnostics: Movrel's reports as errors, Helplint's
// findings as warnings, at their lines.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "langserver/editor_places.h"
#include "langserver/handlers.h"
#include "langserver/outline_queries.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

constexpr std::string_view kOpenedOutput = "Successfully opened output file";
constexpr std::string_view kDescriptionFound = "Description found";
constexpr std::string_view kDuplicateLabel = "Duplicate Context label found";

struct DiagnosticContext {
  const Document& document;
  const Analysis& analysis;
  PositionEncoding encoding;
};

// The reports that are about one cross reference, and how to tell which
// one: the nth report of a kind on a line is about the nth cross reference
// on that line that fits it.
struct RefReport {
  std::string_view message;
  bool (*fits)(const Analysis& analysis, const authoring::CrossRef& ref);
};

constexpr RefReport kRefReports[] = {
    {"Context label not found after keyword",
     [](const Analysis&, const authoring::CrossRef& ref) { return ref.label_text.empty() && !ref.closed_by_compiler; }},
    {"Context for Keyword not found",
     [](const Analysis& analysis, const authoring::CrossRef& ref) { return LeadsTo(analysis, ref) < 0; }},
    {"End of Keyword not found", [](const Analysis&, const authoring::CrossRef& ref) { return ref.closed_by_compiler; }},
};
constexpr std::size_t kRefReportKinds = std::size(kRefReports);

const authoring::CrossRef* NthFitting(const Analysis& analysis, std::uint32_t line, const RefReport& kind,
                                      std::size_t nth) {
  const authoring::Outline& outline = analysis.outline;
  auto ref = std::lower_bound(outline.refs.begin(), outline.refs.end(), line,
                              [](const authoring::CrossRef& r, std::uint32_t l) { return r.line < l; });
  for (; ref != outline.refs.end() && ref->line == line; ++ref) {
    if (kind.fits(analysis, *ref) && nth-- == 0) return &*ref;
  }
  return nullptr;
}

// The other label lines with the label of the topic opened at `line`.
Json OtherLabelLines(const DiagnosticContext& context, std::uint32_t line) {
  Json related = Json::array();
  const auto& topics = context.analysis.outline.topics;
  auto topic = std::lower_bound(topics.begin(), topics.end(), line,
                                [](const authoring::Topic& t, std::uint32_t l) { return t.label_line < l; });
  if (topic == topics.end() || topic->label_line != line) return related;
  for (const authoring::Topic& other : topics) {
    if (other.label != topic->label || other.label_line == line) continue;
    related.push_back(Json{
        {"location", LocationJson(context.document.uri,
                                  RangeOfLine(context.document, other.label_line, context.encoding))},
        {"message", "the label of topic " + std::to_string(other.number)}});
  }
  return related;
}

Json ReportDiagnostics(const DiagnosticContext& context) {
  Json list = Json::array();
  const authoring::Outline& outline = context.analysis.outline;
  std::uint32_t line = 0;
  std::array<std::size_t, kRefReportKinds> seen{};  // reports of each kind so far on `line`
  for (const authoring::Report& report : outline.reports) {
    if (report.message == kOpenedOutput) continue;
    if (report.source_line != line) {
      line = report.source_line;
      seen.fill(0);
    }
    const authoring::CrossRef* ref = nullptr;
    for (std::size_t kind = 0; kind < kRefReportKinds; ++kind) {
      if (report.message == kRefReports[kind].message) ref = NthFitting(context.analysis, line, kRefReports[kind], seen[kind]++);
    }
    Range range = ref ? RangeOfColumns(context.document, ref->line, ref->first_column, ref->last_column,
                                       context.encoding)
                      : RangeOfLine(context.document, line, context.encoding);
    Json diagnostic{{"range", RangeJson(range)},
                    // Movrel reports a description it found as news, not as a fault.
                    {"severity", report.message == kDescriptionFound ? kSeverityInformation : kSeverityError},
                    {"source", "Movrel"},
                    {"message", report.message}};
    if (report.message == kDuplicateLabel) diagnostic["relatedInformation"] = OtherLabelLines(context, line);
    list.push_back(std::move(diagnostic));
  }
  return list;
}

// A finding's message without the "Warning: " that Helplint's report lines
// begin with: a diagnostic's severity says it.
std::string FindingMessage(const std::string& message) {
  constexpr std::string_view kWarning = "Warning: ";
  return message.compare(0, kWarning.size(), kWarning) == 0 ? message.substr(kWarning.size()) : message;
}

void AddFindings(const DiagnosticContext& context, const std::vector<authoring::Finding>& findings, Json& list) {
  for (const authoring::Finding& finding : findings) {
    Range range = finding.first_column > 0 && finding.last_column >= finding.first_column
                      ? RangeOfColumns(context.document, finding.line, finding.first_column, finding.last_column,
                                       context.encoding)
                      : RangeOfLine(context.document, finding.line, context.encoding);
    list.push_back(Json{{"range", RangeJson(range)},
                        {"severity", kSeverityWarning},
                        {"source", "Helplint"},
                        {"code", finding.check},
                        {"message", FindingMessage(finding.message)}});
  }
}

}  // namespace

void PublishDueDiagnostics(ServerState& state) {
  while (!state.diagnostics_due.empty()) {
    std::string uri = *state.diagnostics_due.begin();
    state.diagnostics_due.erase(state.diagnostics_due.begin());
    const Analysis* analysis = CurrentAnalysis(state, uri);
    if (!analysis) continue;
    const Document& document = state.documents.find(uri)->second;
    DiagnosticContext context{document, *analysis, state.encoding};
    Json list = ReportDiagnostics(context);
    AddFindings(context, analysis->findings, list);
    AddFindings(context, state.line_end_findings[uri], list);
    Json params{{"uri", uri}, {"diagnostics", std::move(list)}};
    params["version"] = document.version;
    Notify(state, "textDocument/publishDiagnostics", std::move(params));
  }
}

}  // namespace langserver
