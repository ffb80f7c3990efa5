/*
 * Turns a declaration's tokens into text with uniform blanks, split into runs so that names stand
 * apart from the text between them. JoinTokens passes over the tokens once and decides for each
 * whether a blank goes before it, from the token itself, the one before and whether it stands
 * inside generic brackets. `procedure Foo(A: Integer);` gives the runs `procedure `, `Foo`, `(`,
 * `A`, `: `, `Integer` and `);`.
 */
#include "pascal/decl_text.h"

#include <cstring>
#include <set>

#include "pascal/lexer.h"

namespace pascal {

bool IsReservedOrDirective(std::string_view word) {
  // Entries must be lower case, as the word is lowered before the lookup.
  static const std::set<std::string> kWords = {
      "and", "array", "as", "asm", "begin", "case", "class", "const", "constructor", "destructor", "div", "do",
      "downto", "else", "end", "except", "exports", "file", "finalization", "finally", "for", "function", "goto",
      "if", "implementation", "in", "inherited", "initialization", "inline", "interface", "is", "label",
      "library", "mod", "nil", "not", "object", "of", "on", "operator", "or", "packed", "procedure", "program",
      "property", "raise", "record", "repeat", "resourcestring", "set", "shl", "shr", "string", "then",
      "threadvar", "to", "try", "type", "unit", "until", "uses", "var", "while", "with", "xor", "absolute",
      "abstract", "cdecl", "default", "deprecated", "dispinterface", "dynamic", "experimental", "export",
      "external", "far", "forward", "generic", "helper", "index", "message", "name", "nodefault", "out",
      "overload", "override", "platform", "private", "protected", "public", "published", "read", "readonly",
      "reintroduce", "specialize", "static", "stdcall", "stored", "strict", "unimplemented", "virtual", "write",
      "writeonly", "reference", "nested", "constref", "bitpacked", "implements", "safecall", "register",
      "pascal", "final", "sealed", "varargs", "dispid", "cvar", "self", "result", "true", "false", "sizeof"};
  return kWords.count(Lower(word)) != 0;
}

namespace {

bool Is(const Token& t, std::string_view s) { return t.kind == TokenKind::kSymbol && t.text == s; }

// After these words a bracket keeps its blank and a sign is a prefix: `in [1]` but `Foo[1]`.
bool IsOperatorWord(const Token& t) {
  static constexpr std::string_view kOps[] = {"and", "or", "not", "xor", "div", "mod", "shl", "shr", "in", "is", "as", "of"};
  for (std::string_view op : kOps) {
    if (IsWord(t, op)) return true;
  }
  return false;
}

// The token before a `-`, `+` or `^` that makes it a prefix.
bool MakesPrefix(const Token* prev) {
  // At the start, after an operator word or after a symbol that closes no operand, a sign is a
  // prefix: `= -1` against `A - 1`.
  if (!prev) return true;
  if (prev->kind == TokenKind::kSymbol) {
    return !(Is(*prev, ")") || Is(*prev, "]") || Is(*prev, "^"));
  }
  return prev->kind == TokenKind::kIdentifier && IsOperatorWord(*prev);
}

}  // namespace

std::vector<DeclRun> JoinTokens(const std::vector<const Token*>& tokens, const Token* declared) {
  std::vector<DeclRun> runs;
  auto append = [&](std::string_view text, bool name) {
    // A name always opens a run, and other text joins the run before it unless that is a name.
    if (name || runs.empty() || runs.back().name) {
      runs.push_back({std::string(text), name});
    } else {
      runs.back().text += text;
    }
  };
  const Token* prev = nullptr;
  bool tight_after = true;  // no blank before the next token
  int angles = 0;           // inside generic <...>
  bool after_specialize = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = *tokens[i];
    // What the previous token asked for holds for this token only.
    bool tight = tight_after;
    tight_after = false;
    if (t.kind == TokenKind::kSymbol) {
      std::string_view s = t.text;
      if (s == ";" || s == "," || s == ")" || s == "]" || s == "." || s == ".." || s == ":") tight = true;
      if ((s == "(" || s == "[") && prev && prev->kind == TokenKind::kIdentifier && !IsOperatorWord(*prev)) tight = true;
      // Tells a generic `<` from a comparison: `TList<T>` is joined, `A < B` keeps its blanks.
      // After `specialize` even a spaced `<` opens a generic.
      if (s == "<" && prev && prev->kind == TokenKind::kIdentifier && (!t.spaced || after_specialize)) {
        tight = true;
        ++angles;
        tight_after = true;
      } else if (s == ">" && angles > 0) {
        tight = true;
        --angles;
      }
      if (s == "^") {
        // A prefix `^` clings to what follows, as in `: ^Integer`, and a postfix one to what
        // precedes, as in `P^`.
        if (MakesPrefix(prev)) {
          tight_after = true;
        } else {
          tight = true;
        }
      }
      if ((s == "-" || s == "+") && MakesPrefix(prev)) tight_after = true;
      if (s == "(" || s == "[" || s == "." || s == ".." || s == "@") tight_after = true;
    }
    if (prev && prev->kind == TokenKind::kIdentifier && IsWord(*prev, "array") && Is(t, "[")) tight = true;
    if (!runs.empty() && !tight) append(" ", false);
    if (IsWord(t, "specialize")) after_specialize = true;
    // Must come after the `<` test above, which still needs the flag.
    if (IsSymbol(t, "<") || IsSymbol(t, ";")) after_specialize = false;
    bool name = t.kind == TokenKind::kIdentifier && !IsReservedOrDirective(t.text);
    if (name) {
      // Compared by address, so another token with the same spelling is not marked.
      bool own = &t == declared;
      std::string dotted(t.text);
      while (i + 2 < tokens.size() && Is(*tokens[i + 1], ".") && tokens[i + 2]->kind == TokenKind::kIdentifier &&
             !tokens[i + 1]->spaced) {
        dotted += ".";
        dotted += tokens[i + 2]->text;
        // Skips the parts just absorbed; `prev` is then the last of them.
        i += 2;
      }
      append(dotted, true);
      runs.back().declared = own;
      prev = tokens[i];
    } else {
      append(t.text, false);
      prev = &t;
    }
  }
  return runs;
}

std::string PlainText(const std::vector<DeclRun>& runs) {
  std::string text;
  for (const DeclRun& run : runs) text += run.text;
  return text;
}

}  // namespace pascal
