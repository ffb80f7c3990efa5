/*
 * Answers the preprocessor's questions about constants declared in other units, doing each piece
 * of work only when a condition needs it. Callback leads to Own, which locates the unit with Find,
 * parses it with Read and evaluates the one constant asked for; names inside that constant come
 * back through InScope. Results stay in `units`, and `allowance` is a byte budget shared by all
 * the units read. The callback captures `this`, so the object must outlive it.
 */
#include "unitdoc/used_units.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "pascal/parser.h"

namespace unitdoc {

namespace {

// "X = 2 * Y;" of a constant declared without a type: "2 * Y".
std::string ConstantExpression(const pascal::Decl& decl) {
  std::string text;
  for (const pascal::DeclRun& run : decl.text) text += run.text;
  std::size_t equals = text.find('=');
  // A colon before the equals sign means a declared type: "X: Integer = 5" gives nothing, while "X
  // = ':'" passes. Without a colon, find returns npos, the largest value, so the comparison is
  // false.
  if (equals == std::string::npos || text.find(':') < equals) return {};
  std::string expression = text.substr(equals + 1);
  while (!expression.empty() && (expression.back() == ';' || expression.back() == ' ')) expression.pop_back();
  return expression;
}

std::string NumberText(double n) {
  // A whole number prints without a fraction, 4.0 as "4"; 17 digits are enough for any other
  // double to read back unchanged.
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
    // Both neighbours must be non-name characters: DEBUG is not found in NDEBUG or DEBUG_X. A hit
    // inside a comment or string still counts, which only costs a parse.
    if ((at > 0 && is_name(bytes[at - 1])) || (at + word.size() < bytes.size() && is_name(bytes[at + word.size()])))
      continue;
    std::size_t i = 0;
    while (i < word.size() && std::toupper(static_cast<unsigned char>(bytes[at + i])) == word[i]) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

}  // namespace

pascal::UnitConstant UsedUnits::Callback() {
  return [this](const std::string& unit, const std::string& key) { return Own(unit, key); };
}

UsedUnits::Loaded& UsedUnits::Find(const std::string& name) {
  // The entry is made before the search, so a unit that is not found is remembered with an empty
  // path. References into a std::map survive later insertions, which Own relies on while it
  // evaluates.
  auto [entry, fresh] = units.try_emplace(pascal::SymbolKey(name));
  Loaded& loaded = entry->second;
  if (!fresh) return loaded;
  for (const std::string& dir : options.include_dirs) {
    std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (const std::string& file : {name + ".pas", name + ".pp", pascal::Lower(name) + ".pas", pascal::Lower(name) + ".pp"}) {
      // The first file that reads wins; testing the path first keeps later candidates from
      // overwriting its bytes.
      if (loaded.path.empty() && read(folder + file, loaded.bytes)) loaded.path = folder + file;
    }
  }
  return loaded;
}

void UsedUnits::Read(Loaded& loaded) {
  // Set before the size test, so a file larger than the remaining allowance is not tried again and
  // simply has no constants.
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

std::optional<std::string> UsedUnits::Own(const std::string& unit, const std::string& key) {
  Loaded& loaded = Find(unit);
  // The text search spares parsing a file that cannot declare the name; `key` must be upper case
  // for it.
  if (loaded.path.empty() || (!loaded.read && !MentionsWord(loaded.bytes, key))) return std::nullopt;
  if (!loaded.read) Read(loaded);
  auto constant = loaded.constants.find(key);
  if (constant == loaded.constants.end()) return std::nullopt;
  // Asked before, or being evaluated now (a constant that names itself).
  if (constant->second.asked) return constant->second.value;
  // Marked before evaluating, so a cycle ends: with A = B and B = A, the second request for A
  // returns its still empty value.
  constant->second.asked = true;
  std::optional<double> n = pascal::EvaluateNumber(constant->second.expression, loaded.symbols,
                                                   [this, unit](const std::string& k) { return InScope(unit, k); });
  if (n) constant->second.value = NumberText(*n);
  return constant->second.value;
}

std::optional<std::string> UsedUnits::InScope(const std::string& unit, const std::string& key) {
  if (std::optional<std::string> own = Own(unit, key)) return own;
  // Own has already read this unit when its evaluation gets here, so `uses` is filled. The search
  // goes one level deep: used units are asked through Own, not InScope.
  std::vector<std::string> uses = Find(unit).uses;
  for (auto u = uses.rbegin(); u != uses.rend(); ++u) {
    if (std::optional<std::string> value = Own(*u, key)) return value;
  }
  return std::nullopt;
}

}  // namespace unitdoc
