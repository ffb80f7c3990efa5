// textDocument/publishDiagnostics: Movrel's reports as errors, Helplint's
// findings as warnings, at their lines.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "langserver/editor_places.h"
#include "langserver/handlers.h"
#include "authoring/queries.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

struct DiagnosticContext {
  const Document& document;
  const authoring::Analysis& analysis;
  PositionEncoding encoding;
};

// The reports that are about one cross reference, and how to tell which
// one: the nth report of a kind on a line is about the nth cross reference
// on that line that fits it.
struct RefReport {
  ReportKind kind;
  bool (*fits)(const authoring::Analysis& analysis, const authoring::CrossRef& ref);
};

constexpr RefReport kRefReports[] = {
    {ReportKind::kRefLabelMissing,
     [](const authoring::Analysis&, const authoring::CrossRef& ref) { return ref.label_text.empty() && !ref.closed_by_compiler; }},
    {ReportKind::kRefTargetMissing,
     [](const authoring::Analysis& analysis, const authoring::CrossRef& ref) { return authoring::LeadsTo(analysis, ref) < 0; }},
    {ReportKind::kRefNotEnded, [](const authoring::Analysis&, const authoring::CrossRef& ref) { return ref.closed_by_compiler; }},
};
constexpr std::size_t kRefReportKinds = std::size(kRefReports);

const authoring::CrossRef* NthFitting(const authoring::Analysis& analysis, std::uint32_t line, const RefReport& kind,
                                      std::size_t nth) {
  const authoring::Outline& outline = analysis.outline;
  auto ref = std::lower_bound(outline.refs.begin(), outline.refs.end(), line,
                              [](const authoring::CrossRef& r, std::uint32_t l) { return r.line < l; });
  for (; ref != outline.refs.end() && ref->line == line; ++ref) {
    if (kind.fits(analysis, *ref) && nth-- == 0) return &*ref;
  }
  return nullptr;
}

// One diagnostic, written as JSON: a source has thousands.
struct Diagnostic {
  Range range;
  int severity = kSeverityError;
  std::string_view source;
  std::string_view code;  // none when empty
  std::string_view message;
  std::string related;    // relatedInformation as JSON, none when empty
};

void AppendDiagnostic(std::string& out, const Diagnostic& d) {
  out += out.size() > 1 ? ",{\"range\":" : "{\"range\":";
  AppendRangeJson(out, d.range);
  out += ",\"severity\":";
  out += std::to_string(d.severity);
  out += ",\"source\":";
  out += JsonString(d.source);
  if (!d.code.empty()) {
    out += ",\"code\":";
    out += JsonString(d.code);
  }
  out += ",\"message\":";
  out += JsonString(d.message);
  if (!d.related.empty()) {
    out += ",\"relatedInformation\":";
    out += d.related;
  }
  out += '}';
}

// The other label lines with the label of the topic opened at `line`.
std::string OtherLabelLines(const DiagnosticContext& context, std::uint32_t line) {
  std::string related = "[";
  const auto& topics = context.analysis.outline.topics;
  auto topic = std::lower_bound(topics.begin(), topics.end(), line,
                                [](const authoring::Topic& t, std::uint32_t l) { return t.label_line < l; });
  if (topic != topics.end() && topic->label_line == line) {
    for (const authoring::Topic& other : topics) {
      if (other.label != topic->label || other.label_line == line) continue;
      related += related.size() > 1 ? ",{\"location\":{\"uri\":" : "{\"location\":{\"uri\":";
      related += JsonString(context.document.uri);
      related += ",\"range\":";
      AppendRangeJson(related, RangeOfLine(context.document, other.label_line, context.encoding));
      related += "},\"message\":";
      related += JsonString("the label of topic " + std::to_string(other.number));
      related += '}';
    }
  }
  return related + "]";
}

void AppendReports(const DiagnosticContext& context, std::string& list) {
  const authoring::Outline& outline = context.analysis.outline;
  std::uint32_t line = 0;
  std::array<std::size_t, kRefReportKinds> seen{};  // reports of each kind so far on `line`
  for (const authoring::Report& report : outline.reports) {
    if (SeverityOf(report.kind) == ReportSeverity::kProgress) continue;
    if (report.source_line != line) {
      line = report.source_line;
      seen.fill(0);
    }
    const authoring::CrossRef* ref = nullptr;
    for (std::size_t kind = 0; kind < kRefReportKinds; ++kind) {
      if (report.kind == kRefReports[kind].kind) ref = NthFitting(context.analysis, line, kRefReports[kind], seen[kind]++);
    }
    Diagnostic diagnostic;
    diagnostic.range = ref ? RangeOfColumns(context.document, ref->line, ref->first_column, ref->last_column,
                                            context.encoding)
                           : RangeOfLine(context.document, line, context.encoding);
    // Movrel reports a description it found as news, not as a fault.
    diagnostic.severity =
        SeverityOf(report.kind) == ReportSeverity::kInformation ? kSeverityInformation : kSeverityError;
    diagnostic.source = "Movrel";
    diagnostic.message = ReportText(report.kind);
    if (report.kind == ReportKind::kDuplicateLabel) diagnostic.related = OtherLabelLines(context, line);
    AppendDiagnostic(list, diagnostic);
  }
}

// A finding's message without the "Warning: " that Helplint's report lines
// begin with: a diagnostic's severity says it.
std::string_view FindingMessage(std::string_view message) {
  constexpr std::string_view kWarning = "Warning: ";
  return message.starts_with(kWarning) ? message.substr(kWarning.size()) : message;
}

void AppendFindings(const DiagnosticContext& context, const std::vector<authoring::Finding>& findings,
                    std::string& list) {
  for (const authoring::Finding& finding : findings) {
    Diagnostic diagnostic;
    diagnostic.range = finding.first_column > 0 && finding.last_column >= finding.first_column
                           ? RangeOfColumns(context.document, finding.line, finding.first_column,
                                            finding.last_column, context.encoding)
                           : RangeOfLine(context.document, finding.line, context.encoding);
    diagnostic.severity = kSeverityWarning;
    diagnostic.source = "Helplint";
    diagnostic.code = finding.check;
    diagnostic.message = FindingMessage(finding.message);
    AppendDiagnostic(list, diagnostic);
  }
}

}  // namespace

void PublishDueDiagnostics(ServerState& state) {
  while (!state.diagnostics_due.empty()) {
    std::string uri = *state.diagnostics_due.begin();
    state.diagnostics_due.erase(state.diagnostics_due.begin());
    const authoring::Analysis* analysis = CurrentAnalysis(state, uri);
    if (!analysis) continue;
    const Document& document = state.documents.find(uri)->second;
    DiagnosticContext context{document, *analysis, state.encoding};
    std::string list = "[";
    AppendReports(context, list);
    AppendFindings(context, analysis->findings, list);
    AppendFindings(context, state.line_end_findings[uri], list);
    list += ']';
    NotifyWritten(state, "textDocument/publishDiagnostics",
                  "{\"uri\":" + JsonString(uri) + ",\"version\":" + std::to_string(document.version) +
                      ",\"diagnostics\":" + list + "}");
  }
}

}  // namespace langserver
