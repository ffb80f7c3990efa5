/*
 * Runs the whole job from unit files to help sources, and formats what was reported on the way.
 * RunUnits preprocesses and parses each unit, builds one catalog over all of them, lays out the
 * topics and writes the parts, keeping its results in the UnitRun. A unit that fails sets the exit
 * code but doesn't stop the others. FormatReports comes afterwards, because it quotes source lines
 * from the files that RunUnits kept in run.files.
 */
#include "unitdoc/run.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "compiler/compile.h"
#include "pascal/parser.h"
#include "pascal/predefined.h"
#include "unitdoc/catalog.h"
#include "unitdoc/topics.h"
#include "unitdoc/used_units.h"

namespace unitdoc {

pascal::Symbols StartSymbols(const UnitOptions& options) {
  pascal::Symbols symbols;
  if (options.predefined) symbols = pascal::PredefinedSymbols();
  // The -D symbols go in after the predefined ones, so they replace a predefined value under the
  // same key, and the last of several -D for one key wins.
  for (const auto& [name, value] : options.defines) symbols[pascal::SymbolKey(name)] = value;
  return symbols;
}

namespace {

std::string HelpNameFor(const UnitOptions& options) {
  if (!options.outfile.empty()) return options.outfile;
  if (options.output.empty()) return "units.hlp";
  std::string name = options.output;
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The last dot ends the name: "docs/my.units.txt" becomes "my.units.hlp". A dot in first place
  // is kept as part of the name, so ".txt" becomes ".txt.hlp".
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".hlp";
}

}  // namespace

void RunUnits(UnitRun& run, const ReadFile& read_file) {
  // Every file is read once and kept for the run (the tokens and the
  // reports' quoted lines point into it). Every unit looks for its include
  // files in the same folders: a path that was not there is not asked for
  // again.
  std::set<std::string> missing;
  pascal::ReadSource caching = [&](const std::string& path, std::string_view& bytes) {
    auto found = run.files.find(path);
    if (found == run.files.end()) {
      std::string read;
      if (missing.count(path) != 0) return false;
      if (!read_file(path, read)) {
        missing.insert(path);
        return false;
      }
      // A std::map doesn't move its entries when others are added, so the views handed out stay
      // valid while more files are read. A container that relocates its strings would break them.
      found = run.files.emplace(path, std::move(read)).first;
    }
    bytes = found->second;
    return true;
  };
  // A fault is reported once, however often its file was read (an include
  // file that includes itself repeats its faults at every level).
  std::set<std::tuple<std::string, std::uint32_t, std::string>> reported;
  auto report = [&](UnitReport r) {
    if (reported.emplace(r.file, r.line, r.message).second) run.reports.push_back(std::move(r));
  };
  pascal::Symbols symbols = StartSymbols(run.options);
  UsedUnits used{run.options, symbols, caching, {}};
  for (const std::string& path : run.options.units) {
    std::string_view bytes;
    if (!caching(path, bytes)) {
      report({path, 0, "Cannot read the unit", true});
      run.exit_code = kRefused;
      continue;
    }
    pascal::PreprocessInput input{path, bytes, run.options.include_dirs, symbols, run.options.mode, caching,
                                  used.Callback(), false, pascal::kMaxIncludedBytes};
    pascal::PreprocessResult pre = pascal::Preprocess(input);
    pascal::ParseResult parsed = pascal::ParseUnit(pre);
    // Both stages number their files by the preprocessor's list, so pre.files turns either kind of
    // report into a path.
    for (const pascal::Report& r : pre.reports) report({pre.files[r.file], r.line, r.message, true});
    for (const pascal::Report& r : parsed.reports) report({pre.files[r.file], r.line, r.message, true});
    run.parse_failures += parsed.failures;
    run.unevaluated += pre.unevaluated;
    if (!pre.reports.empty() || !parsed.reports.empty()) run.exit_code = kRefused;
    // Without a name from the parser the unit takes its file's name up to the first dot:
    // "src/foo.inc.pas" gives "foo".
    if (parsed.unit.name.empty()) {
      std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
      parsed.unit.name = name.substr(0, name.find('.'));
    }
    run.units.push_back(std::move(parsed.unit));
  }
  std::vector<pascal::Report> doc_reports;
  std::vector<std::uint32_t> doc_units;
  Catalog catalog = BuildCatalog(run.units, {run.options.private_members}, doc_reports, doc_units);
  // doc_units runs parallel to doc_reports and tells whose file list a report's number refers to.
  // These are warnings and leave the exit code alone.
  for (std::size_t i = 0; i < doc_reports.size(); ++i) {
    const pascal::Unit& unit = run.units[doc_units[i]];
    report({unit.files[doc_reports[i].file], doc_reports[i].line, "Warning: " + doc_reports[i].message, false});
  }
  Topics topics = BuildTopics(catalog);
  std::string first = HelpNameFor(run.options);
  run.parts = WriteHelpSources(catalog, topics, run.limits, {first});
}

namespace {

// Where each line of a file begins (a CR LF pair, a CR or an LF ends a line).
std::vector<std::size_t> LineStarts(const std::string& bytes) {
  // The first line starts at 0 even in an empty file. For "a\r\nb" the loop steps from the CR to
  // the LF and stores 3, so the pair counts as one line end.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

std::string LineOf(const std::string& bytes, const std::vector<std::size_t>& starts, std::uint32_t line) {
  // Lines count from 1. A number outside the file gives an empty quote.
  if (line == 0 || line > starts.size()) return {};
  std::size_t pos = starts[line - 1];
  std::size_t end = bytes.find_first_of("\r\n", pos);
  std::string text = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (text.size() > 160) text.resize(160);
  return text;
}

}  // namespace

std::string FormatReports(const UnitRun& run) {
  std::string out;
  std::string file;
  bool first = true;
  // Each file's lines are found once, for all its reports.
  std::map<std::string, std::vector<std::size_t>> lines;
  for (const UnitReport& r : run.reports) {
    // Reports keep the order they were found in, so a file that comes up again after another gets
    // its "File" line again.
    if (first || r.file != file) {
      out += "File " + r.file + "\r\n";
      file = r.file;
      first = false;
    }
    auto bytes = run.files.find(r.file);
    std::string quoted;
    if (bytes != run.files.end() && r.line != 0) {
      auto found = lines.find(r.file);
      if (found == lines.end()) found = lines.emplace(r.file, LineStarts(bytes->second)).first;
      quoted = LineOf(bytes->second, found->second, r.line);
    }
    AppendReportLine(out, static_cast<std::uint16_t>(r.line), r.message, quoted);
  }
  return out;
}

}  // namespace unitdoc
