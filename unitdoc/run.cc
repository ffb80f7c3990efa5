#include "unitdoc/run.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <set>
#include <tuple>
#include <vector>

#include "compiler/compile.h"
#include "pascal/parser.h"
#include "pascal/predefined.h"
#include "unitdoc/catalog.h"
#include "unitdoc/topics.h"

namespace unitdoc {

pascal::Symbols StartSymbols(const UnitOptions& options) {
  pascal::Symbols symbols;
  if (options.predefined) symbols = pascal::PredefinedSymbols();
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
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".hlp";
}

// "X = 2 * Y;" of a constant declared without a type: "2 * Y".
std::string ConstantExpression(const pascal::Decl& decl) {
  std::string text;
  for (const pascal::DeclRun& run : decl.text) text += run.text;
  std::size_t equals = text.find('=');
  if (equals == std::string::npos || text.find(':') < equals) return {};
  std::string expression = text.substr(equals + 1);
  while (!expression.empty() && (expression.back() == ';' || expression.back() == ' ')) expression.pop_back();
  return expression;
}

std::string NumberText(double n) {
  if (n == static_cast<double>(static_cast<long long>(n))) return std::to_string(static_cast<long long>(n));
  std::ostringstream out;
  out.precision(17);
  out << n;
  return out.str();
}

// True when `word` (upper case) stands in `bytes` as a word, in any case.
bool MentionsWord(std::string_view bytes, const std::string& word) {
  auto is_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t at = 0; at + word.size() <= bytes.size(); ++at) {
    if ((at > 0 && is_name(bytes[at - 1])) || (at + word.size() < bytes.size() && is_name(bytes[at + word.size()])))
      continue;
    std::size_t i = 0;
    while (i < word.size() && std::toupper(static_cast<unsigned char>(bytes[at + i])) == word[i]) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

// The constants of the units a unit uses, for its conditions, as the
// compiler finds them: a used unit's file is looked for in the include
// folders (NAME.pas, NAME.pp); a file that names the constant is read up to
// its implementation, once, and the constant evaluated when a condition
// first asks for it, in its own unit's scope (that unit's constants, then
// those of the units it uses). A constant declared only in an include file
// of the used unit is not found: the condition is then reported. The used
// units of a run read at most 16 MB with their include files: names of
// units that all read alike must not multiply the work.
struct UsedUnits {
  struct Constant {
    std::string expression;
    std::optional<std::string> value;
    bool asked = false;
  };
  struct Loaded {
    std::string path;  // empty: not found
    std::string_view bytes;
    bool read = false;  // read, or being read (then its constants are not known yet)
    pascal::Symbols symbols;
    std::vector<std::string> uses;
    std::map<std::string, Constant> constants;  // by upper-case name
  };
  const UnitOptions& options;
  const pascal::Symbols& start;
  const pascal::ReadSource& read;
  std::map<std::string, Loaded> units;  // by upper-case name
  std::size_t allowance = pascal::kMaxIncludedBytes;  // bytes the used units may still read

  pascal::UnitConstant Callback() {
    return [this](const std::string& unit, const std::string& key) { return Own(unit, key); };
  }

  Loaded& Find(const std::string& name) {
    auto [entry, fresh] = units.try_emplace(pascal::SymbolKey(name));
    Loaded& loaded = entry->second;
    if (!fresh) return loaded;
    for (const std::string& dir : options.include_dirs) {
      std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
      for (const std::string& file : {name + ".pas", name + ".pp", pascal::Lower(name) + ".pas", pascal::Lower(name) + ".pp"}) {
        if (loaded.path.empty() && read(folder + file, loaded.bytes)) loaded.path = folder + file;
      }
    }
    return loaded;
  }

  void Read(Loaded& loaded) {
    loaded.read = true;
    if (loaded.bytes.size() > allowance) return;
    allowance -= loaded.bytes.size();
    // Its own conditions take symbols only: reading a used unit never
    // reads another in the middle, so the allowance holds for the run.
    pascal::PreprocessInput input{loaded.path, loaded.bytes, options.include_dirs, start, options.mode, read, nullptr,
                                  true, allowance};
    pascal::PreprocessResult pre = pascal::Preprocess(input);
    allowance -= std::min(allowance, pre.included_bytes);
    pascal::ParseResult parsed = pascal::ParseUnit(pre);
    loaded.symbols = pre.symbols;
    loaded.uses = parsed.unit.uses;
    for (const pascal::Decl& decl : parsed.unit.decls) {
      std::string expression = decl.kind == pascal::DeclKind::kConstant ? ConstantExpression(decl) : std::string();
      if (!expression.empty()) loaded.constants[pascal::SymbolKey(decl.name)].expression = expression;
    }
  }

  std::optional<std::string> Own(const std::string& unit, const std::string& key) {
    Loaded& loaded = Find(unit);
    if (loaded.path.empty() || (!loaded.read && !MentionsWord(loaded.bytes, key))) return std::nullopt;
    if (!loaded.read) Read(loaded);
    auto constant = loaded.constants.find(key);
    if (constant == loaded.constants.end()) return std::nullopt;
    // Asked before, or being evaluated now (a constant that names itself).
    if (constant->second.asked) return constant->second.value;
    constant->second.asked = true;
    std::optional<double> n = pascal::EvaluateNumber(constant->second.expression, loaded.symbols,
                                                     [this, unit](const std::string& k) { return InScope(unit, k); });
    if (n) constant->second.value = NumberText(*n);
    return constant->second.value;
  }

  std::optional<std::string> InScope(const std::string& unit, const std::string& key) {
    if (std::optional<std::string> own = Own(unit, key)) return own;
    std::vector<std::string> uses = Find(unit).uses;
    for (auto u = uses.rbegin(); u != uses.rend(); ++u) {
      if (std::optional<std::string> value = Own(*u, key)) return value;
    }
    return std::nullopt;
  }
};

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
    for (const pascal::Report& r : pre.reports) report({pre.files[r.file], r.line, r.message, true});
    for (const pascal::Report& r : parsed.reports) report({pre.files[r.file], r.line, r.message, true});
    run.parse_failures += parsed.failures;
    run.unevaluated += pre.unevaluated;
    if (!pre.reports.empty() || !parsed.reports.empty()) run.exit_code = kRefused;
    if (parsed.unit.name.empty()) {
      std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
      parsed.unit.name = name.substr(0, name.find('.'));
    }
    run.units.push_back(std::move(parsed.unit));
  }
  std::vector<pascal::Report> doc_reports;
  std::vector<std::uint32_t> doc_units;
  Catalog catalog = BuildCatalog(run.units, {run.options.private_members}, doc_reports, doc_units);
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
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

std::string LineOf(const std::string& bytes, const std::vector<std::size_t>& starts, std::uint32_t line) {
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
