#include "pascal/preprocessor.h"

#include <algorithm>
#include <cctype>

#include "pascal/lexer.h"

namespace pascal {

namespace {

constexpr int kMaxIncludeDepth = 32;
// Include files that include each other again and again would make the
// unit grow without bound; past these (and the input's bytes budget) a
// unit's further includes are left out, with one report.
constexpr std::size_t kMaxIncludes = 2000;

struct Branch {
  bool parent_active;  // the code around the condition is read
  bool active;         // this branch is read
  bool taken;          // some branch of this condition was read
  bool is_if;          // an {$IF}, closed by {$IFEND} or {$ENDIF}
};

struct Preprocessor {
  const PreprocessInput& input;
  PreprocessResult out;
  std::vector<Branch> branches;
  std::vector<bool> switches = std::vector<bool>(26, false);
  std::size_t includes = 0, included_bytes = 0;
  bool over_budget = false;
  bool first_code = true;  // no code token kept yet
  bool unit = false;       // the code begins with `unit`
  bool keeping = true;     // false past a unit's `implementation`
  std::vector<std::string> uses = {};  // the units named in `uses` so far
  bool in_uses = false, dotted = false;
  std::uint32_t end_line = 1;  // where the last token read ends, kept or not

  bool Active() const { return branches.empty() || branches.back().active; }
  void Report(const Token& at, std::string message) {
    out.reports.push_back({at.file, at.line, at.column, std::move(message)});
  }
  void Process(std::string_view bytes, std::uint32_t file, const std::string& path, int depth);
  void Keep(const Token& t);
  void NoteUses(const Token& t);
};

std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// The directive's name (letters, digits, underscores) and the rest.
void SplitDirective(std::string_view text, std::string& name, std::string& rest) {
  std::size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  name = SymbolKey(text.substr(0, i));
  rest = Trim(text.substr(i));
}

std::string FirstWord(const std::string& rest) {
  std::size_t i = 0;
  while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) ++i;
  return rest.substr(0, i);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool HasExtension(const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The include file's name as written: quoted or up to the first blank.
std::string IncludeName(const std::string& rest) {
  if (!rest.empty() && rest[0] == '\'') {
    std::size_t end = rest.find('\'', 1);
    return rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  std::size_t end = 0;
  while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
  std::string name = rest.substr(0, end);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

bool FindInclude(const Preprocessor& pp, const std::string& from, const std::string& name, std::string& path,
                 std::string_view& bytes) {
  std::vector<std::string> dirs;
  if (!name.empty() && name[0] == '/') {
    dirs.push_back("");
  } else {
    dirs.push_back(DirectoryOf(from));
    for (const std::string& dir : pp.input.include_dirs) dirs.push_back(dir.empty() || dir.back() == '/' ? dir : dir + "/");
  }
  std::vector<std::string> names = {name};
  if (!HasExtension(name)) names = {name + ".inc", name + ".pp", name + ".pas", name};
  for (const std::string& dir : dirs) {
    for (const std::string& candidate : names) {
      for (const std::string& n : {candidate, Lower(candidate)}) {
        if (pp.input.read_file && pp.input.read_file(dir + n, bytes)) {
          path = dir + n;
          return true;
        }
      }
    }
  }
  return false;
}

void SetMode(Preprocessor& pp, Mode mode) {
  for (Mode m : {Mode::kFpc, Mode::kObjFpc, Mode::kDelphi, Mode::kTp}) pp.out.symbols.erase(ModeSymbol(m));
  pp.out.mode = mode;
  pp.out.symbols[ModeSymbol(mode)] = "";
}

// {$DEFINE NAME}, {$DEFINE NAME := VALUE}, several names separated by commas.
void Define(Preprocessor& pp, const std::string& rest) {
  std::size_t assign = rest.find(":=");
  if (assign != std::string::npos) {
    pp.out.symbols[SymbolKey(Trim(rest.substr(0, assign)))] = Trim(rest.substr(assign + 2));
    return;
  }
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t comma = rest.find(',', start);
    std::string name = FirstWord(Trim(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (!name.empty()) pp.out.symbols[SymbolKey(name)] = "";
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// {$H+}, {$R-,Q+}: the switches {$IFOPT} asks about.
void SetSwitches(Preprocessor& pp, std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (letter >= 'A' && letter <= 'Z' && (text[i + 1] == '+' || text[i + 1] == '-') &&
        (i == 0 || text[i - 1] == ',' || text[i - 1] == ' ')) {
      pp.switches[static_cast<std::size_t>(letter - 'A')] = text[i + 1] == '+';
    }
  }
}

Truth Decide(Preprocessor& pp, const Token& at, const std::string& expression) {
  ConstantValue constants;
  if (pp.input.unit_constant) {
    constants = [&pp](const std::string& key) -> std::optional<std::string> {
      for (auto u = pp.uses.rbegin(); u != pp.uses.rend(); ++u) {
        if (std::optional<std::string> value = pp.input.unit_constant(*u, key)) return value;
      }
      return std::nullopt;
    };
  }
  ConditionResult result = EvaluateCondition(expression, pp.out.symbols, constants);
  if (result.truth == Truth::kUnknown) {
    ++pp.out.unevaluated;
    pp.Report(at, "Condition cannot be evaluated (" + result.why + "), taken as false: {$IF " + expression + "}");
  }
  return result.truth;
}

void Open(Preprocessor& pp, bool condition_true, bool is_if) {
  bool parent = pp.Active();
  pp.branches.push_back({parent, parent && condition_true, parent && condition_true, is_if});
}

// A directive in code that is read; false when it was none of the
// conditional ones (those are handled in skipped code too).
bool Conditional(Preprocessor& pp, const Token& t, const std::string& name, const std::string& rest) {
  bool active = pp.Active();
  if (name == "IFDEF" || name == "IFNDEF") {
    bool defined = pp.out.symbols.count(SymbolKey(FirstWord(rest))) != 0;
    Open(pp, name == "IFDEF" ? defined : !defined, false);
  } else if (name == "IF") {
    Open(pp, active && Decide(pp, t, rest) == Truth::kTrue, true);
  } else if (name == "IFOPT") {
    std::string sw = Trim(rest);
    bool on = false;
    if (sw.size() >= 2 && std::isalpha(static_cast<unsigned char>(sw[0]))) {
      on = pp.switches[static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(sw[0])) - 'A')] == (sw[1] == '+');
    }
    Open(pp, on, false);
  } else if (name == "ELSEIF" || name == "ELSE") {
    if (pp.branches.empty()) {
      pp.Report(t, "{$" + name + "} without {$IF}");
      return true;
    }
    Branch& b = pp.branches.back();
    if (!b.parent_active || b.taken) {
      b.active = false;
    } else if (name == "ELSE") {
      b.active = b.taken = true;
    } else {
      b.active = b.taken = Decide(pp, t, rest) == Truth::kTrue;
    }
  } else if (name == "ENDIF" || name == "IFEND") {
    if (pp.branches.empty()) {
      pp.Report(t, "{$" + name + "} without {$IF}");
    } else {
      pp.branches.pop_back();
    }
  } else {
    return false;
  }
  return true;
}

// A unit's implementation is read for its directives (their includes,
// conditions and reports) but none of its tokens is kept: the parser reads
// a unit's interface only, and most of a unit's tokens are past it.
void Preprocessor::Keep(const Token& t) {
  end_line = t.end_line;
  if (t.kind != TokenKind::kComment) NoteUses(t);
  if (!keeping) return;
  out.tokens.push_back(t);
  if (t.kind == TokenKind::kComment) return;
  if (first_code) {
    unit = IsWord(t, "unit");
    first_code = false;
  } else if (unit && IsWord(t, "implementation")) {
    keeping = false;
  }
}

// The implementation's `uses` counts too: its conditions are decided.
void Preprocessor::NoteUses(const Token& t) {
  if (IsWord(t, "uses")) {
    in_uses = true;
  } else if (in_uses && IsSymbol(t, ";")) {
    in_uses = false;
  } else if (in_uses && IsSymbol(t, ".")) {
    dotted = true;
  } else if (in_uses && t.kind == TokenKind::kIdentifier && !IsWord(t, "in")) {
    if (dotted && !uses.empty()) {
      uses.back() += "." + std::string(t.text);
    } else {
      uses.emplace_back(t.text);
    }
    dotted = false;
  }
}

// Tokens are taken from the lexer one at a time, so only the ones read are
// ever stored. The lexer's reports about the file come before the file's
// other reports.
void Preprocessor::Process(std::string_view bytes, std::uint32_t file_index, const std::string& path, int depth) {
  LexState lexer = StartLex(bytes, file_index);
  std::size_t reports_at = out.reports.size();
  std::size_t open_at_start = branches.size();
  // Room for a token per four bytes of the file, which real code stays under.
  std::size_t room = out.tokens.size() + bytes.size() / 4;
  if (out.tokens.capacity() < room) out.tokens.reserve(std::max(room, 2 * out.tokens.size()));
  Token t;
  while ((t = NextToken(lexer)).kind != TokenKind::kEnd) {
    if (!keeping && input.interface_only) break;
    if (t.kind != TokenKind::kDirective) {
      if (Active()) Keep(t);
      continue;
    }
    std::string name, rest;
    SplitDirective(t.text, name, rest);
    if (Conditional(*this, t, name, rest) || !Active()) continue;
    if (name == "DEFINE") {
      Define(*this, rest);
    } else if (name == "UNDEF") {
      out.symbols.erase(SymbolKey(FirstWord(rest)));
    } else if (name == "MODE") {
      Mode mode;
      if (ParseMode(FirstWord(rest), mode)) {
        SetMode(*this, mode);
      } else {
        Report(t, "Unknown mode: " + rest);
      }
    } else if ((name == "I" || name == "INCLUDE") && !rest.empty() && rest[0] != '+' && rest[0] != '-') {
      if (rest[0] == '%') {
        Token value = t;
        value.kind = TokenKind::kString;
        value.text = "''";
        Keep(value);
        continue;
      }
      std::string file;
      std::string_view included;
      std::string include = IncludeName(rest);
      if (over_budget) {
        continue;
      } else if (depth >= kMaxIncludeDepth) {
        // Only a file that includes itself nests this deep: its copies
        // would repeat this report for every include they hold.
        over_budget = true;
        Report(t, "Include files nested too deep; the rest are left out: " + include);
      } else if (!FindInclude(*this, path, include, file, included)) {
        Report(t, "Include file not found: " + include);
      } else if (++includes > kMaxIncludes || (included_bytes += included.size()) > input.max_included_bytes) {
        over_budget = true;
        Report(t, "Too many include files read for one unit; the rest are left out: " + include);
      } else {
        auto index = static_cast<std::uint32_t>(out.files.size());
        out.files.push_back(file);
        Process(included, index, file, depth + 1);
      }
    } else if (name.size() == 1 || t.text.find_first_of("+-") != std::string_view::npos) {
      SetSwitches(*this, t.text);
    }
  }
  if (branches.size() > open_at_start) {
    out.reports.push_back({t.file, t.line, t.column, "{$IF} without {$ENDIF} at the end of the file"});
    branches.resize(open_at_start);
  }
  out.reports.insert(out.reports.begin() + static_cast<std::ptrdiff_t>(reports_at), lexer.reports.begin(),
                     lexer.reports.end());
}

}  // namespace

bool ParseMode(std::string_view name, Mode& mode) {
  std::string key = SymbolKey(name);
  if (key == "FPC") {
    mode = Mode::kFpc;
  } else if (key == "OBJFPC" || key == "MACPAS" || key == "ISO" || key == "EXTENDEDPASCAL") {
    mode = Mode::kObjFpc;
  } else if (key == "DELPHI" || key == "DELPHIUNICODE") {
    mode = Mode::kDelphi;
  } else if (key == "TP") {
    mode = Mode::kTp;
  } else {
    return false;
  }
  return true;
}

const char* ModeSymbol(Mode mode) {
  switch (mode) {
    case Mode::kFpc: return "FPC_FPC";
    case Mode::kObjFpc: return "FPC_OBJFPC";
    case Mode::kDelphi: return "FPC_DELPHI";
    case Mode::kTp: return "FPC_TP";
  }
  return "FPC_FPC";
}

PreprocessResult Preprocess(const PreprocessInput& input) {
  Preprocessor pp{input, {}, {}};
  pp.out.symbols = input.symbols;
  pp.out.files.push_back(input.path);
  SetMode(pp, input.mode);
  pp.Process(input.bytes, 0, input.path, 0);
  Token end;
  end.kind = TokenKind::kEnd;
  end.line = pp.end_line;  // a report of the parser's at the end names the end of the unit
  pp.out.tokens.push_back(end);
  pp.out.included_bytes = pp.included_bytes;
  return std::move(pp.out);
}

}  // namespace pascal
