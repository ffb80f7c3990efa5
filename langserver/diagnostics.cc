// textDocument/publishDiagnostics: Movrel's reports as errors, Helplint's
// findings as warnings, at their lines.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "langserver/editor_places.h"
#include "langserver/handlers.h"
#include "authoring/queries.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

constexpr std::size_t kMostDiagnostics = 1000;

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

void WriteDiagnostic(std::string& out, const Diagnostic& d) {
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

// The diagnostics of one document, as a JSON array: at most kMostDiagnostics,
// so that a source with thousands of faults (400 copies of one label line
// make 79,800 reports) still gives a message an editor can take.
struct DiagnosticList {
  std::string json = "[";
  std::size_t count = 0;  // the ones left out too
  Range first_left_out;
};

void AppendDiagnostic(DiagnosticList& list, const Diagnostic& d) {
  if (list.count < kMostDiagnostics) WriteDiagnostic(list.json, d);
  if (list.count == kMostDiagnostics) list.first_left_out = d.range;
  ++list.count;
}

// The array closed; where diagnostics were left out, one more says how
// many, at the first of them.
std::string Finish(DiagnosticList& list) {
  if (list.count > kMostDiagnostics) {
    std::string message = std::to_string(list.count - kMostDiagnostics) +
                          " more reports and findings are not shown here; Helplint lists them all";
    WriteDiagnostic(list.json, Diagnostic{list.first_left_out, kSeverityInformation, "Helpls", "", message, ""});
  }
  return list.json + "]";
}

// The label line of the first topic with the label of the topic opened at
// `line`, the one that the compiler takes, as related information.
std::string FirstLabelLine(const DiagnosticContext& context, std::uint32_t line) {
  const auto& topics = context.analysis.outline.topics;
  auto topic = std::lower_bound(topics.begin(), topics.end(), line,
                                [](const authoring::Topic& t, std::uint32_t l) { return t.label_line < l; });
  if (topic == topics.end() || topic->label_line != line) return "";
  int first = context.analysis.FirstTopic(topic->label);
  if (first < 0 || first == topic->number) return "";
  const authoring::Topic& taken = topics[static_cast<std::size_t>(first)];
  std::string related = "[{\"location\":{\"uri\":" + JsonString(context.document.uri) + ",\"range\":";
  AppendRangeJson(related, RangeOfLine(context.document, taken.label_line, context.encoding));
  related += "},\"message\":";
  related += JsonString("the label of topic " + std::to_string(taken.number) + ", the one that the label leads to");
  return related + "}]";
}

void AppendReports(const DiagnosticContext& context, DiagnosticList& list) {
  const authoring::Outline& outline = context.analysis.outline;
  std::uint32_t line = 0;
  std::array<std::size_t, kRefReportKinds> seen{};  // reports of each kind so far on `line`
  bool duplicate_seen = false;                      // on `line`
  for (const authoring::Report& report : outline.reports) {
    if (SeverityOf(report.kind) == ReportSeverity::kProgress) continue;
    if (report.source_line != line) {
      line = report.source_line;
      seen.fill(0);
      duplicate_seen = false;
    }
    // Movrel reports a copy of a label once for every copy before it; the
    // editor gets one diagnostic a copy, which points at the first.
    if (report.kind == ReportKind::kDuplicateLabel && std::exchange(duplicate_seen, true)) continue;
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
    if (report.kind == ReportKind::kDuplicateLabel) diagnostic.related = FirstLabelLine(context, line);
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
                    DiagnosticList& list) {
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

// The diagnostics of the document's current text.
void Publish(ServerState& state, const std::string& uri) {
  const authoring::Analysis* analysis = CurrentAnalysis(state, uri);
  if (!analysis) return;
  const Document& document = state.documents.find(uri)->second;
  DiagnosticContext context{document, *analysis, state.encoding};
  DiagnosticList list;
  AppendReports(context, list);
  AppendFindings(context, analysis->findings, list);
  AppendFindings(context, state.line_end_findings[uri], list);
  NotifyWritten(state, "textDocument/publishDiagnostics",
                "{\"uri\":" + JsonString(uri) + ",\"version\":" + std::to_string(document.version) +
                    ",\"diagnostics\":" + Finish(list) + "}");
}

}  // namespace

void MarkDiagnosticsDue(ServerState& state, std::string_view uri, Due when) {
  auto [due, added] = state.diagnostics_due.try_emplace(std::string(uri));
  auto now = std::chrono::steady_clock::now();
  // A change waits its quiet time even after an open or a save.
  if (when == Due::kAfterQuiet) {
    due->second = now;
  } else if (added) {
    due->second = now - kQuietTime;
  }
}

void PublishDueDiagnostics(ServerState& state) {
  while (!state.diagnostics_due.empty()) {
    std::string uri = state.diagnostics_due.begin()->first;
    state.diagnostics_due.erase(state.diagnostics_due.begin());
    Publish(state, uri);
  }
}

std::optional<std::chrono::steady_clock::duration> PublishQuietDiagnostics(
    ServerState& state, std::chrono::steady_clock::time_point now) {
  std::optional<std::chrono::steady_clock::duration> next;
  for (auto due = state.diagnostics_due.begin(); due != state.diagnostics_due.end();) {
    std::chrono::steady_clock::duration quiet = now - due->second;
    if (quiet < kQuietTime) {
      if (!next || kQuietTime - quiet < *next) next = kQuietTime - quiet;
      ++due;
      continue;
    }
    std::string uri = due->first;
    due = state.diagnostics_due.erase(due);
    Publish(state, uri);
  }
  return next;
}

}  // namespace langserver
