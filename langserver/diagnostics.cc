// textDocument/publishDiagnostics: Movrel's reports as errors, Helplint's
// findings as warnings, at their lines, each saying what the reader gets
// (authoring/explain.h); published once a document's changes have stopped.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "authoring/explain.h"
#include "authoring/queries.h"
#include "langserver/editor_places.h"
#include "langserver/handlers.h"
#include "langserver/protocol.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

constexpr std::size_t kMostDiagnostics = 1000;

struct DiagnosticContext {
  const Document& document;
  const authoring::Analysis& analysis;
  PositionEncoding encoding;
};

// One diagnostic, written as JSON: a source has thousands.
struct Diagnostic {
  Range range;
  int severity = kSeverityError;
  std::string_view source;
  std::string_view code;  // none when empty
  std::string message;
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

// A report's words, then what the reader gets instead, in the editor's text.
std::string ExplainedMessage(std::string_view words, const authoring::Explanation& e) {
  std::string message(words);
  if (!e.instead.empty()) message += ": " + EditorText(e.instead);
  return message;
}

void AppendReports(const DiagnosticContext& context, DiagnosticList& list) {
  const authoring::Outline& outline = context.analysis.outline;
  std::vector<authoring::Explanation> explained = authoring::ExplainReports(context.analysis);
  std::uint32_t line = 0;
  bool duplicate_seen = false;  // on `line`
  for (std::size_t r = 0; r < outline.reports.size(); ++r) {
    const authoring::Report& report = outline.reports[r];
    const authoring::Explanation& e = explained[r];
    if (SeverityOf(report.kind) == ReportSeverity::kProgress) continue;
    if (report.source_line != line) {
      line = report.source_line;
      duplicate_seen = false;
    }
    // Movrel reports a copy of a label once for every copy before it; the
    // editor gets one diagnostic a copy, which points at the first.
    if (report.kind == ReportKind::kDuplicateLabel && std::exchange(duplicate_seen, true)) continue;
    Diagnostic diagnostic;
    // Narrowed to the cross reference a report is about; a label's report
    // marks its line.
    bool narrowed = e.first_column > 0 && IsLineReport(report.kind);
    diagnostic.range = narrowed ? RangeOfColumns(context.document, line, e.first_column, e.last_column, context.encoding)
                                : RangeOfLine(context.document, line, context.encoding);
    // Movrel reports a description it found as news, not as a fault.
    diagnostic.severity =
        SeverityOf(report.kind) == ReportSeverity::kInformation ? kSeverityInformation : kSeverityError;
    diagnostic.source = "Movrel";
    if (report.kind == ReportKind::kDuplicateLabel) {
      // The related entry names the first label line, the one that leads.
      diagnostic.message = std::string(ReportText(report.kind));
      diagnostic.related = FirstLabelLine(context, line);
    } else {
      diagnostic.message = ExplainedMessage(ReportText(report.kind), e);
    }
    AppendDiagnostic(list, diagnostic);
  }
}

// The first index line of a keyword listed twice, as related information.
std::string FirstListing(const DiagnosticContext& context, const authoring::Place& first) {
  std::string related = "[{\"location\":{\"uri\":" + JsonString(context.document.uri) + ",\"range\":";
  AppendRangeJson(related, first.first_column > 0 ? RangeOfColumns(context.document, first.line, first.first_column,
                                                                  first.last_column, context.encoding)
                                                  : RangeOfLine(context.document, first.line, context.encoding));
  return related + "},\"message\":\"the first listing of the keyword\"}]";
}

// A finding's message without the "Warning: " that Helplint's report lines
// begin with: a diagnostic's severity says it.
std::string_view FindingMessage(std::string_view message) {
  constexpr std::string_view kWarning = "Warning: ";
  return message.starts_with(kWarning) ? message.substr(kWarning.size()) : message;
}

void AppendFindings(const DiagnosticContext& context, const std::vector<authoring::Finding>& findings,
                    DiagnosticList& list) {
  std::vector<authoring::Explanation> explained = authoring::ExplainFindings(context.analysis, findings);
  for (std::size_t f = 0; f < findings.size(); ++f) {
    const authoring::Finding& finding = findings[f];
    const authoring::Explanation& e = explained[f];
    Diagnostic diagnostic;
    diagnostic.range = finding.first_column > 0 && finding.last_column >= finding.first_column
                           ? RangeOfColumns(context.document, finding.line, finding.first_column,
                                            finding.last_column, context.encoding)
                           : RangeOfLine(context.document, finding.line, context.encoding);
    diagnostic.severity = kSeverityWarning;
    diagnostic.source = "Helplint";
    diagnostic.code = finding.check;
    diagnostic.message = std::string(FindingMessage(finding.message));
    if (!e.title.empty()) diagnostic.message += ": \"" + EditorText(e.title) + "\"";
    if (e.first) diagnostic.related = FirstListing(context, *e.first);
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
      // The text is read again while the document waits, so that the
      // quiet time and the reading overlap; the analysis is kept for the
      // next change, which starts from it.
      CurrentAnalysis(state, due->first);
      quiet = std::chrono::steady_clock::now() - due->second;
    }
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
