/*
 * Evaluates conditional expressions by recursive descent straight to a value, with no syntax tree.
 * Precedence is Pascal's, loosest first: Expression (one relation), Simple (`+ - or xor`), Term
 * (`* / div mod shl shr and`), Unary, Primary. A part that cannot be evaluated becomes a kUnknown
 * value instead of stopping the parse, so the tokens after it are still consumed and a known
 * operand can still decide the result. The first reason for a failure is kept in `why`, which
 * EvaluateCondition reports only when the final value is unusable. Symbols whose value is itself
 * an expression are evaluated by a nested Parser.
 */
#include "pascal/condition.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "pascal/lexer.h"

namespace pascal {

std::string SymbolKey(std::string_view name) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // byte above 127 would give where char is signed.
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

namespace {

// kUnknown is the default kind, so an empty Value{} means "could not be evaluated".
enum class ValueKind { kUnknown, kBool, kNumber, kString };

// Only the field that matches `kind` carries meaning; the others keep their defaults.
struct Value {
  ValueKind kind = ValueKind::kUnknown;
  bool truth = false;
  // Integers live here too and are exact up to 2^53; the bit operations, div and mod convert to
  // int64 and back.
  double number = 0;
  std::string text;
};

Value Bool(bool b) { return {ValueKind::kBool, b, 0, {}}; }
Value Number(double n) { return {ValueKind::kNumber, false, n, {}}; }
Value Unknown() { return {}; }

// Names the system unit of the compiler declares, for declared().
bool SystemDeclares(const std::string& key) {
  // The names must be upper case, as the key is compared with them byte for byte after SymbolKey.
  static const char* const kNames[] = {
      "UNICODESTRING", "RAWBYTESTRING", "UTF8STRING", "WIDESTRING", "ANSISTRING", "SHORTSTRING", "STRING",
      "INTEGER", "LONGINT", "LONGWORD", "CARDINAL", "INT64", "QWORD", "BYTE", "WORD", "SMALLINT", "SHORTINT",
      "PTRINT", "PTRUINT", "SIZEINT", "SIZEUINT", "NATIVEINT", "NATIVEUINT", "BOOLEAN", "CHAR", "WIDECHAR",
      "ANSICHAR", "UNICODECHAR", "POINTER", "SINGLE", "DOUBLE", "EXTENDED", "CURRENCY", "COMP", "TOBJECT",
      "IUNKNOWN", "IINTERFACE", "TGUID", "PCHAR", "PANSICHAR", "PWIDECHAR", "CODEPOINTER", "UINT64", "INT32",
      "UINT32", "INT16", "UINT16", "INT8", "UINT8", "FIXEDINT", "FIXEDUINT", "TCLASS", "HRESULT", "DWORD",
  };
  for (const char* name : kNames) {
    if (key == name) return true;
  }
  return false;
}

// Reads a whole text as one number, or gives nothing: an optional sign, then `$` and hex digits,
// or decimal digits with at most one point. `$1F` is 1 * 16 + 15 = 31, while `3.2.0` fails at its
// second point, and a lone sign or a lone `$` fails too.
std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return std::nullopt;
  double value = 0;
  if (text[i] == '$') {
    if (++i >= text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      int digit = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : (std::toupper(text[i]) - 'A' + 10);
      value = value * 16 + digit;
    }
  } else {
    bool digits = false, point = false;
    double scale = 1;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c >= '0' && c <= '9') {
        digits = true;
        if (point) {
          // Each digit after the point weighs a tenth of the one before: `2.75` goes 2, then 2 + 7
          // * 0.1, then + 5 * 0.01.
          scale /= 10;
          value += (c - '0') * scale;
        } else {
          value = value * 10 + (c - '0');
        }
      } else if (c == '.' && !point) {
        point = true;
      } else {
        return std::nullopt;
      }
    }
    // Rejects a lone `.`, which passes the loop without a digit; `3.` and `.5` are accepted.
    if (!digits) return std::nullopt;
  }
  return negative ? -value : value;
}

// Built by positional initialisation, so the order of the fields must match the braces in
// EvaluateText, EvaluateNumber and EvaluateCondition. The symbols and the constants are held by
// reference and must outlive the parser.
struct Parser {
  std::vector<Token> tokens;
  std::size_t at = 0;
  const Symbols& symbols;
  const ConstantValue& constants;
  std::string why;
  // Levels of symbol values being evaluated within one another; a nested parser starts from its
  // parent's count.
  int depth = 0;

  const Token& Peek() const { return tokens[at]; }
  bool Word(std::string_view w) const { return IsWord(Peek(), w); }
  bool Sym(std::string_view s) const { return IsSymbol(Peek(), s); }
  // Never steps past the kEnd token, so Peek stays in range however often a failed parse calls
  // this; the token list has to end with one.
  void Next() {
    if (Peek().kind != TokenKind::kEnd) ++at;
  }
  Value Fail(std::string reason) {
    // The first reason wins, as later failures often only follow from it.
    if (why.empty()) why = std::move(reason);
    return Unknown();
  }

  // The name inside defined(NAME) or after defined NAME.
  std::optional<std::string> NameArgument() {
    // The parentheses are optional, but one that is opened must be closed, or there is no name. A
    // dotted name is put together again, so `defined(A.B)` looks up the single key `A.B`.
    bool paren = Sym("(");
    if (paren) Next();
    if (Peek().kind != TokenKind::kIdentifier) return std::nullopt;
    std::string name(Peek().text);
    Next();
    while (Sym(".") && tokens[at + 1].kind == TokenKind::kIdentifier) {
      Next();
      name += ".";
      name += Peek().text;
      Next();
    }
    if (paren) {
      if (!Sym(")")) return std::nullopt;
      Next();
    }
    return name;
  }

  Value Primary() {
    // This reference stays valid after Next(), which moves only the index; the failure messages
    // below rely on that to name the word already passed.
    const Token& t = Peek();
    if (Sym("(")) {
      Next();
      Value v = Expression();
      if (!Sym(")")) return Fail("a closing parenthesis is missing");
      Next();
      return v;
    }
    if (t.kind == TokenKind::kNumber) {
      std::optional<double> n = ParseNumber(t.text);
      Next();
      return n ? Number(*n) : Fail("the number " + std::string(t.text));
    }
    if (t.kind == TokenKind::kString) {
      Value v{ValueKind::kString, false, 0, std::string(t.text)};
      Next();
      return v;
    }
    if (t.kind != TokenKind::kIdentifier) return Fail("the expression ends early");
    std::string key = SymbolKey(t.text);
    Next();
    if (key == "DEFINED" || key == "UNDEFINED") {
      std::optional<std::string> name = NameArgument();
      if (!name) return Fail(key == "DEFINED" ? "defined() without a name" : "undefined() without a name");
      bool is = symbols.count(SymbolKey(*name)) != 0;
      return Bool(key == "DEFINED" ? is : !is);
    }
    if (key == "DECLARED") {
      std::optional<std::string> name = NameArgument();
      if (!name) return Fail("declared() without a name");
      // A name missing from the list is unknown rather than false, since a unit may declare it.
      if (SystemDeclares(SymbolKey(*name))) return Bool(true);
      return Fail("declared(" + *name + ")");
    }
    if (key == "TRUE") return Bool(true);
    if (key == "FALSE") return Bool(false);
    if (key == "SIZEOF" && Sym("(") && tokens[at + 1].kind == TokenKind::kIdentifier && IsSymbol(tokens[at + 2], ")")) {
      std::string type = SymbolKey(tokens[at + 1].text);
      // Steps over `(`, the type name and `)`, which the test above has already matched.
      at += 3;
      if (std::optional<double> size = SizeOfType(type)) return Number(*size);
      return Fail("SizeOf(" + type + ")");
    }
    if (key == "SIZEOF" || key == "OPTION" || key == "HIGH" || key == "LOW") {
      // The argument is skipped to its matching parenthesis, so that the rest can still be parsed:
      // in `defined(FPC) or (High(x) > 3)` the result is true when FPC is defined. For `((a))` the
      // level runs 1, 2, 1, 0, and kEnd stops the loop if a parenthesis is missing.
      if (Sym("(")) {
        int level = 0;
        do {
          if (Sym("(")) ++level;
          if (Sym(")")) --level;
          Next();
        } while (level > 0 && Peek().kind != TokenKind::kEnd);
      }
      return Fail(std::string(t.text) + "()");
    }
    auto symbol = symbols.find(key);
    // Symbols come before constants. A constant counts only when its text is a plain number; it is
    // not evaluated as an expression.
    if (symbol == symbols.end()) {
      std::optional<std::string> constant = constants ? constants(key) : std::nullopt;
      std::optional<double> n = constant ? ParseNumber(*constant) : std::nullopt;
      return n ? Number(*n) : Fail(std::string(t.text) + ", which is no symbol");
    }
    if (std::optional<double> n = ParseNumber(symbol->second)) return Number(*n);
    // Such a symbol still satisfies defined(), but it has no value to calculate with.
    if (symbol->second.empty()) return Fail(std::string(t.text) + ", a symbol without a value");
    // Stops a symbol that leads back to itself: with A defined as `A`, each level adds one and the
    // seventeenth fails, instead of recursing without end.
    if (++depth > 16) return Fail(std::string(t.text) + ", a value that names itself");
    Value v = EvaluateText(symbol->second);
    --depth;
    return v;
  }

  // The sizes of the compiler's own types on this target: a pointer is as
  // wide as CPU64 or CPU32 says, Integer is 16 bits but in the objfpc and
  // delphi modes, Char is one byte (the compiler's, not Delphi's).
  std::optional<double> SizeOfType(const std::string& type) const {
    double pointer = symbols.count("CPU64") ? 8 : symbols.count("CPU32") ? 4 : symbols.count("CPU16") ? 2 : 0;
    static const std::pair<const char*, double> kFixed[] = {
        {"BYTE", 1}, {"SHORTINT", 1}, {"CHAR", 1}, {"ANSICHAR", 1}, {"BOOLEAN", 1}, {"INT8", 1}, {"UINT8", 1},
        {"WORD", 2}, {"SMALLINT", 2}, {"WIDECHAR", 2}, {"UNICODECHAR", 2}, {"INT16", 2}, {"UINT16", 2},
        {"LONGINT", 4}, {"LONGWORD", 4}, {"CARDINAL", 4}, {"DWORD", 4}, {"SINGLE", 4}, {"INT32", 4}, {"UINT32", 4},
        {"INT64", 8}, {"QWORD", 8}, {"UINT64", 8}, {"DOUBLE", 8}, {"CURRENCY", 8}, {"COMP", 8}};
    // These sizes do not depend on the target, so they are tried before the pointer-sized types;
    // those stay unknown when no CPU symbol gives a width.
    for (const auto& [name, size] : kFixed) {
      if (type == name) return size;
    }
    if (pointer > 0 && (type == "POINTER" || type == "PTRINT" || type == "PTRUINT" || type == "SIZEINT" ||
                        type == "SIZEUINT" || type == "NATIVEINT" || type == "NATIVEUINT" || type == "PCHAR"))
      return pointer;
    if (type == "INTEGER") return symbols.count("FPC_OBJFPC") || symbols.count("FPC_DELPHI") ? 4 : 2;
    return std::nullopt;
  }

  Value EvaluateText(const std::string& text) {
    // The nested parser has its own tokens and position, so the outer one resumes just after the
    // symbol's name. The value is evaluated as a unit: with N defined as `1 + 2`, `N * 2` is 6,
    // not 5.
    Parser inner{Lex(text, 0).tokens, 0, symbols, constants, {}, depth};
    Value v = inner.Expression();
    if (inner.Peek().kind != TokenKind::kEnd) v = inner.Fail("the value of a symbol is no expression");
    // Hands the inner reason outwards unless an earlier one is already there.
    if (why.empty()) why = inner.why;
    return v;
  }

  Value Unary() {
    if (Word("not")) {
      Next();
      // Recursing into Unary rather than Expression makes `not` bind tightest: `not A and B` is
      // `(not A) and B`.
      Value v = Unary();
      if (v.kind == ValueKind::kBool) return Bool(!v.truth);
      // On a number `not` flips the bits: `not 5` is -6, which still counts as true in a
      // condition.
      if (v.kind == ValueKind::kNumber) return Number(static_cast<double>(~static_cast<std::int64_t>(v.number)));
      return v.kind == ValueKind::kUnknown ? v : Fail("not of a string");
    }
    if (Sym("-") || Sym("+")) {
      bool minus = Sym("-");
      Next();
      Value v = Unary();
      if (v.kind != ValueKind::kNumber) return v.kind == ValueKind::kUnknown ? v : Fail("a sign before no number");
      return Number(minus ? -v.number : v.number);
    }
    return Primary();
  }

  static Value And(const Value& a, const Value& b) {
    // A false side decides the result even if the other is unknown, so this test must come before
    // those that need both kinds. A boolean true with a number, or with an unknown, stays unknown.
    if ((a.kind == ValueKind::kBool && !a.truth) || (b.kind == ValueKind::kBool && !b.truth)) return Bool(false);
    if (a.kind == ValueKind::kBool && b.kind == ValueKind::kBool) return Bool(true);
    if (a.kind == ValueKind::kNumber && b.kind == ValueKind::kNumber)
      return Number(static_cast<double>(static_cast<std::int64_t>(a.number) & static_cast<std::int64_t>(b.number)));
    return Unknown();
  }
  static Value Or(const Value& a, const Value& b, bool exclusive) {
    // A true side decides `or`, but never `xor`, whose result always needs both sides.
    if (!exclusive && ((a.kind == ValueKind::kBool && a.truth) || (b.kind == ValueKind::kBool && b.truth))) return Bool(true);
    if (a.kind == ValueKind::kBool && b.kind == ValueKind::kBool) return Bool(exclusive ? a.truth != b.truth : a.truth || b.truth);
    if (a.kind == ValueKind::kNumber && b.kind == ValueKind::kNumber) {
      auto x = static_cast<std::int64_t>(a.number), y = static_cast<std::int64_t>(b.number);
      return Number(static_cast<double>(exclusive ? x ^ y : x | y));
    }
    return Unknown();
  }

  Value Term() {
    Value v = Unary();
    while (true) {
      if (Word("and")) {
        Next();
        // The right side is parsed even when the left one is already false, as its tokens must be
        // consumed.
        v = And(v, Unary());
      } else if (Sym("*") || Sym("/") || Word("div") || Word("mod") || Word("shl") || Word("shr")) {
        std::string op = Lower(Peek().text);
        Next();
        Value r = Unary();
        // The loop goes on after an unknown operand, so the remaining factors are still read and
        // the parser stops at the right token.
        if (v.kind != ValueKind::kNumber || r.kind != ValueKind::kNumber) {
          v = Unknown();
          continue;
        }
        auto x = static_cast<std::int64_t>(v.number), y = static_cast<std::int64_t>(r.number);
        if ((op == "div" || op == "mod" || op == "/") && y == 0) {
          v = Fail("a division by zero");
        } else if (op == "*") {
          v = Number(v.number * r.number);
        } else if (op == "/") {
          // `/` keeps the fraction and `div` cuts it towards zero: 7 / 2 is 3.5, 7 div 2 is 3.
          // `mod` takes the sign of its left side, so -7 mod 2 is -1.
          v = Number(v.number / r.number);
        } else if (op == "div") {
          v = Number(static_cast<double>(x / y));
        } else if (op == "mod") {
          v = Number(static_cast<double>(x % y));
        } else {
          // The count is checked first because C++ leaves a shift of a 64-bit value by a negative
          // count, or by 64 and more, undefined.
          v = (y < 0 || y > 63) ? Fail("a shift past 63") : Number(static_cast<double>(op == "shl" ? x << y : x >> y));
        }
      } else {
        return v;
      }
    }
  }

  Value Simple() {
    Value v = Term();
    while (true) {
      if (Word("or") || Word("xor")) {
        bool exclusive = Word("xor");
        Next();
        v = Or(v, Term(), exclusive);
      } else if (Sym("+") || Sym("-")) {
        bool plus = Sym("+");
        Next();
        Value r = Term();
        if (v.kind == ValueKind::kNumber && r.kind == ValueKind::kNumber) {
          v = Number(plus ? v.number + r.number : v.number - r.number);
        } else if (plus && v.kind == ValueKind::kString && r.kind == ValueKind::kString) {
          v.text += r.text;
        } else {
          v = Unknown();
        }
      } else {
        return v;
      }
    }
  }

  // Takes at most one relation. As `and` and `or` bind tighter, `A > 1 and B` reads as `A > (1 and
  // B)`, so comparisons must be parenthesised before they are combined.
  Value Expression() {
    Value v = Simple();
    static const char* const kRelations[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* rel : kRelations) {
      if (!Sym(rel)) continue;
      std::string op = rel;
      Next();
      Value r = Simple();
      // Tested before the kinds are compared, so an unknown side is not reported as a mismatch.
      if (v.kind == ValueKind::kUnknown || r.kind == ValueKind::kUnknown) return Unknown();
      if (v.kind != r.kind) return Fail("a comparison of a number with a text");
      // `c` is the sign of left against right, for every kind: 30301 >= 30200 gives 1, hence true.
      // False sorts before true, and texts compare byte by byte, with case.
      int c = 0;
      if (v.kind == ValueKind::kNumber) c = v.number < r.number ? -1 : v.number > r.number ? 1 : 0;
      if (v.kind == ValueKind::kBool) c = static_cast<int>(v.truth) - static_cast<int>(r.truth);
      if (v.kind == ValueKind::kString) c = v.text.compare(r.text);
      if (op == "=") return Bool(c == 0);
      if (op == "<>") return Bool(c != 0);
      if (op == "<") return Bool(c < 0);
      if (op == ">") return Bool(c > 0);
      if (op == "<=") return Bool(c <= 0);
      return Bool(c >= 0);
    }
    return v;
  }
};

}  // namespace

std::optional<double> EvaluateNumber(std::string_view expression, const Symbols& symbols,
                                     const ConstantValue& constants) {
  Parser p{Lex(expression, 0).tokens, 0, symbols, constants, {}, 0};
  Value v = p.Expression();
  // Text left over, a boolean, a string or an unknown all give nothing, and the reason is dropped.
  if (p.Peek().kind != TokenKind::kEnd || v.kind != ValueKind::kNumber) return std::nullopt;
  return v.number;
}

ConditionResult EvaluateCondition(std::string_view expression, const Symbols& symbols, const ConstantValue& constants) {
  Parser p{Lex(expression, 0).tokens, 0, symbols, constants, {}, 0};
  ConditionResult result;
  if (p.Peek().kind == TokenKind::kEnd) {
    result.why = "an empty condition";
    return result;
  }
  Value v = p.Expression();
  // Leftover text makes the whole condition unknown, even if the part before it had a value: `A =
  // B = C` ends here at the second `=`.
  if (p.Peek().kind != TokenKind::kEnd) {
    result.why = "text after the condition: " + std::string(p.Peek().text);
    return result;
  }
  if (v.kind == ValueKind::kBool) {
    result.truth = v.truth ? Truth::kTrue : Truth::kFalse;
  } else if (v.kind == ValueKind::kNumber) {
    result.truth = v.number != 0 ? Truth::kTrue : Truth::kFalse;
  } else {
    // `why` is empty when nothing failed outright, as with a lone string or `true and 1`.
    result.why = p.why.empty() ? "a value that is no truth" : p.why;
  }
  return result;
}

}  // namespace pascal
