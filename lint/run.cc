/*
 * Carries out one lint run and shapes its result. RunLint has the source analysed into the run,
 * formats the output from it as text or JSON, then sets the exit code. Both formatters only read
 * the run and put the compiler's reports before the author's findings. A missing or unreadable
 * source still gives output, with one error in place of the results.
 */
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "authoring/explain.h"
#include "common/codepage.h"
#include "common/text.h"
#include "compiler/compile.h"
#include "compiler/compiler.h"
#include "lint/lint.h"

namespace lint {

namespace {

constexpr std::string_view kBanner = "Helplint help checker";

// What stops Movrel before it reads a line.
constexpr std::string_view kNoSource = ReportText(ReportKind::kNoInputFile);
constexpr std::string_view kNotFound = ReportText(ReportKind::kInputNotFound);

// As the compiler shows a name: its first 160 bytes.
std::string ShownName(const std::string& name) { return name.substr(0, kLineCapacity); }

std::string QuotedLine(const LintRun& run, std::uint32_t line) {
  return std::string(authoring::CompiledLine(run.analysis.outline, line));
}

// A report line whose number may pass Movrel's 16-bit counter.
void AppendFindingLine(std::string& out, std::uint32_t line, std::string_view message, std::string_view quoted) {
  // The number is padded to eight columns and one blank follows, so messages start in column 10:
  // 42 gets seven blanks in all. A longer number keeps all its digits and moves its message to the
  // right.
  std::string number = std::to_string(line);
  out += number;
  if (number.size() < 8) out.append(8 - number.size(), ' ');
  out += " ";
  out += message;
  out += " \"";
  out += quoted;
  out += "\".\r\n";
}

// A `first` of 0 means that no columns are known, and both column members are then left out. The
// ordered JSON type keeps the members in the order they are added here.
nlohmann::ordered_json Entry(const std::string& file, std::uint32_t line, std::uint32_t first, std::uint32_t last,
                     const char* severity, const std::string& check, const std::string& message) {
  nlohmann::ordered_json entry = {{"file", file}, {"line", line}};
  if (first > 0) {
    entry["first_column"] = first;
    entry["last_column"] = last;
  }
  entry["severity"] = severity;
  entry["check"] = check;
  entry["message"] = message;
  return entry;
}

// A text of the source (a title) as it reads in the IDE's code page.
std::string Shown(std::string_view bytes) { return codepage::ToUtf8(codepage::CodePage::k437, bytes); }

// What an entry adds beyond its message and columns (authoring/explain.h).
void AddExplanation(nlohmann::ordered_json& entry, const authoring::Explanation& e) {
  // Each member is added only where the explanation has something for it, so readers of the JSON
  // must expect any of them to be absent. Source text passes through Shown because its code page
  // 437 bytes need not be UTF-8.
  if (!e.instead.empty()) entry["instead"] = Shown(e.instead);
  if (e.first) {
    nlohmann::ordered_json first = {{"line", e.first->line}};
    if (e.first->first_column > 0) {
      first["first_column"] = e.first->first_column;
      first["last_column"] = e.first->last_column;
    }
    entry["first"] = first;
  }
  if (!e.title.empty()) entry["title"] = Shown(e.title);
  // A limit of 0 means that none applies; the size is then left out too, even if it is set.
  if (e.limit > 0) {
    entry["limit"] = e.limit;
    entry["size"] = e.size;
  }
}

// Grades the compiler's reports only; FormatJson gives the author's findings "warning" itself.
const char* SeverityName(ReportKind kind) {
  return SeverityOf(kind) == ReportSeverity::kInformation ? "information" : "error";
}

}  // namespace

std::string FormatReport(const LintRun& run) {
  std::string out = std::string(kBanner) + "\r\n\r\n";
  // Without a source there is no name to show, so the report ends before the "File" line; an
  // unreadable source gets that line first.
  if (run.options.source.empty()) {
    AppendReportLine(out, 0, kNoSource, "");
    return out;
  }
  std::string name = ShownName(run.options.source);
  out += "File " + name + "\r\n";
  if (!run.readable) {
    AppendReportLine(out, 0, kNotFound, name);
    return out;
  }
  for (const authoring::Report& report : run.analysis.outline.reports) {
    AppendReportLine(out, static_cast<std::uint16_t>(report.line), ReportText(report.kind), report.quoted);
  }
  for (const authoring::Finding& finding : run.analysis.findings) {
    AppendFindingLine(out, finding.line, finding.message, QuotedLine(run, finding.line));
  }
  return out;
}

std::string FormatJson(const LintRun& run) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  const std::string& file = run.options.source;
  if (file.empty() || !run.readable) {
    all.push_back(Entry(file, 0, 0, 0, "error", "compiler", std::string(file.empty() ? kNoSource : kNotFound)));
  } else {
    const std::vector<authoring::Report>& reports = run.analysis.outline.reports;
    // Explanations are matched to reports by position, so this relies on one for each report, in
    // the same order. The findings below are paired in the same way.
    std::vector<authoring::Explanation> explained = authoring::ExplainReports(run.analysis);
    for (std::size_t r = 0; r < reports.size(); ++r) {
      const authoring::Explanation& e = explained[r];
      all.push_back(Entry(file, reports[r].source_line, e.first_column, e.last_column, SeverityName(reports[r].kind),
                          "compiler", std::string(ReportText(reports[r].kind))));
      AddExplanation(all.back(), e);
    }
    const std::vector<authoring::Finding>& findings = run.analysis.findings;
    std::vector<authoring::Explanation> found = authoring::ExplainFindings(run.analysis, findings);
    for (std::size_t f = 0; f < findings.size(); ++f) {
      all.push_back(Entry(file, findings[f].line, findings[f].first_column, findings[f].last_column, "warning",
                          findings[f].check, findings[f].message));
      AddExplanation(all.back(), found[f]);
    }
  }
  // Names and texts are bytes: what is no UTF-8 shows as U+FFFD.
  return all.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void RunLint(LintRun& run) {
  if (!run.options.source.empty()) {
    // The checks must be in place before the analysis, which gets them only through run.analysis.
    run.analysis.checks = run.options.checks;
    run.readable = authoring::AnalyseFile(run.options.source, run.analysis, ShownName(run.options.source));
  }
  // The output is made for a failed run too, as it then carries the error. Without a source,
  // `readable` keeps its initial false, which leads to kCannotRun below.
  run.output = run.options.json ? FormatJson(run) : FormatReport(run);
  if (!run.readable) {
    run.exit_code = kCannotRun;
  } else {
    // An information report (the description) is no fault: a clean source may have it.
    bool faults = !run.analysis.findings.empty() ||
                  std::any_of(run.analysis.outline.reports.begin(), run.analysis.outline.reports.end(),
                              [](const authoring::Report& r) { return SeverityOf(r.kind) != ReportSeverity::kInformation; });
    run.exit_code = faults ? kReported : kClean;
  }
}

}  // namespace lint
