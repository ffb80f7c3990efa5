/*
 * Reads a preprocessed Pascal token stream by recursive descent into a Unit and a list of error
 * reports. ParseUnit lists the tokens that are not comments, then runs Header and after it
 * Sections, since Header decides whether routine bodies have to be skipped. The methods share one
 * cursor, at, and leave it on the first token they have not read. Comments travel beside it in
 * slot: a front comment is taken for a declaration's first token, back comments after its last. A
 * syntax error is recorded, and reading goes on behind it.
 */
#include "pascal/parser.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "pascal/comment_slot.h"
#include "pascal/decl_text.h"
#include "pascal/lexer.h"

namespace pascal {

namespace {

// Words that end a run of declarations at the unit's level.
constexpr std::string_view kStopWords[] = {
    "const", "type", "var", "threadvar", "resourcestring", "uses", "procedure", "function", "constructor",
    "destructor", "operator", "implementation", "begin", "initialization", "finalization", "end", "label",
    "exports", "generic", "class", "property", "private", "protected", "public", "published", "strict", "case",
    "automated"};

// Routine directives after the header's semicolon.
constexpr std::string_view kRoutineDirectives[] = {
    "abstract", "assembler", "cdecl", "deprecated", "dispid", "dynamic", "experimental", "export", "external",
    "far", "final", "forward", "inline", "interrupt", "library", "local", "message", "near", "noreturn",
    "nostackframe", "overload", "override", "pascal", "platform", "register", "reintroduce", "safecall",
    "saveregisters", "softfloat", "static", "stdcall", "unimplemented", "varargs", "virtual", "winapi",
    "mwpascal", "compilerproc", "iocheck", "enumerator", "ms_abi_default", "sysv_abi_default", "vectorcall",
    "rtlproc", "internproc", "weakexternal", "hardfloat", "optional", "cppdecl", "oldfpccall", "ms_abi_cdecl",
    "sysv_abi_cdecl", "cvar", "alias", "interrupt", "syscall", "nodefault", "reintroduce"};

// These words are also in kRoutineDirectives, so RoutineDirectives has to test this list first to
// keep them in the Decl instead of skipping them.
constexpr std::string_view kHints[] = {"deprecated", "platform", "experimental", "unimplemented", "library"};

// Words that section a class body but may name a field or a constant.
constexpr std::string_view kSoftWords[] = {
    "generic", "private", "protected", "public", "published", "strict", "automated"};

// Keywords reach the parser as identifier tokens, so a string or symbol with the same text is no
// match.
bool InList(const Token& t, std::span<const std::string_view> list) {
  if (t.kind != TokenKind::kIdentifier) return false;
  for (std::string_view word : list) {
    if (IsWord(t, word)) return true;
  }
  return false;
}

// What the words in a class body declare until the next section word.
enum class MemberSection { kFields, kConst, kType, kClassVar };

struct Parser {
  const PreprocessResult& src;
  std::vector<std::size_t> code;  // indices of the code tokens in src.tokens
  std::size_t at = 0;             // into code
  ParseResult out;
  // Header clears it for a program or library. Routine then skips the body behind a header, and
  // SkipDeclaration takes "interface" for the start of a type rather than a place to stop.
  bool interface_only = true;     // a unit: stop at implementation
  CommentSlot slot;               // which comment the next declaration takes
  bool unread = false;            // in a stretch whose comments are not read

  // Looking past the end gives the last code token again, so callers can look ahead without a
  // bounds check. code must not be empty, or size() - 1 would wrap around.
  const Token& Tok(std::size_t ahead = 0) const {
    std::size_t i = std::min(at + ahead, code.size() - 1);
    return src.tokens[code[i]];
  }
  bool W(std::string_view w, std::size_t ahead = 0) const { return IsWord(Tok(ahead), w); }
  bool S(std::string_view s, std::size_t ahead = 0) const { return IsSymbol(Tok(ahead), s); }
  bool AtEnd() const { return Tok().kind == TokenKind::kEnd; }
  // The cursor stays on the end token, which keeps code[at] a valid index however often a recovery
  // loop calls this.
  void Next() {
    if (!AtEnd()) ++at;
  }
  bool Accept(std::string_view s) {
    if (!S(s)) return false;
    Next();
    return true;
  }
  bool AcceptWord(std::string_view w) {
    if (!W(w)) return false;
    Next();
    return true;
  }

  // Reports at the token found and leaves the cursor there; the caller chooses how to recover,
  // mostly with SkipDeclaration.
  void Fail(const std::string& expected) {
    const Token& t = Tok();
    std::string found = t.kind == TokenKind::kEnd ? "the end of the file" : "\"" + std::string(t.text) + "\"";
    out.reports.push_back({t.file, t.line, t.column, "Syntax error: " + expected + " expected, found " + found});
    ++out.failures;
  }
  bool Expect(std::string_view s) {
    if (Accept(s)) return true;
    Fail("\"" + std::string(s) + "\"");
    return false;
  }

  // Skips to the semicolon that ends the current declaration and past it,
  // keeping parentheses, brackets and record ... end together.
  void SkipDeclaration() {
    int depth = 0;
    while (!AtEnd()) {
      // In "procedure of object" the word object opens no block. Read as one, it would make
      // SkipBlock run on to the "end" of some later declaration.
      if (W("of") && W("object", 1)) {
        Next();
        Next();
        continue;
      }
      if (S("(") || S("[")) ++depth;
      if ((S(")") || S("]")) && depth > 0) --depth;
      // "class;" is a forward declaration and "class of" a class reference; neither has an "end",
      // so they must not go to SkipBlock.
      if (depth == 0 && (W("record") || W("object") || (W("class") && !S(";", 1) && !W("of", 1)) ||
                         W("interface") || W("case") || W("try") || W("begin") || W("asm"))) {
        if (W("interface") && interface_only) return;
        SkipBlock();
        continue;
      }
      if (depth == 0 && S(";")) {
        Next();
        return;
      }
      // The word is left unread because the caller needs it: Body closes on "end", and Sections
      // stops at "implementation".
      if (depth == 0 && (W("end") || W("implementation"))) return;
      Next();
    }
  }

  // From a word that opens a block to past its end. A record's variant
  // part (case ... of) shares the record's end; a case statement has its own.
  void SkipBlock() {
    // In "record case Byte of 0: (A: Byte) end" the record pushes true, the case finds it on top
    // and pushes nothing, and the one "end" empties the stack. In "begin case X of 1: end end"
    // both words push false, so two ends are needed.
    std::vector<bool> records;  // the open blocks: true for a record or object
    do {
      // Before procedure, var, property and the like, "class" marks a class member, which has no
      // "end" of its own to count.
      bool opens_class = W("class") && !S(";", 1) && !W("of", 1) && !W("procedure", 1) && !W("function", 1) &&
                         !W("var", 1) && !W("property", 1) && !W("operator", 1) && !W("constructor", 1) &&
                         !W("destructor", 1) && !W("threadvar", 1) && !W("helper", 1);
      if (W("record") || W("object") || opens_class || W("interface")) {
        if (!(W("object") && at > 0 && IsWord(src.tokens[code[at - 1]], "of"))) records.push_back(true);
      } else if (W("case")) {
        if (records.empty() || !records.back()) records.push_back(false);
      } else if (W("try") || W("begin") || W("asm")) {
        records.push_back(false);
      } else if (W("end") && !records.empty()) {
        records.pop_back();
      }
      // The first word is read before the stack is tested, so even a call on a word that opens
      // nothing moves on by one token.
      Next();
    } while (!records.empty() && !AtEnd());
  }

  // The text of tokens [from, to); `declared` is the name it declares.
  std::vector<DeclRun> Text(std::size_t from, std::size_t to, const Token& declared) const {
    // Built from code indices, so comments inside the declaration stay out of its text. The range
    // is cut at the end of code.
    std::vector<const Token*> tokens;
    for (std::size_t i = from; i < to && i < code.size(); ++i) tokens.push_back(&src.tokens[code[i]]);
    return JoinTokens(tokens, &declared);
  }

  // File and line are those of the name, not of a keyword before it. Routine later replaces the
  // name when it is dotted.
  Decl Start(DeclKind kind, const Token& name) const {
    Decl d;
    d.kind = kind;
    d.name = name.text;
    d.file = name.file;
    d.line = name.line;
    return d;
  }

  void AttachBack(Decl& d, std::size_t last) const;
  void TakeFront(Decl& d, std::size_t first);

  // A stretch whose comments document nothing (a routine's parameters, a
  // procedural type) starts here; true when this call started it.
  bool StartUnread() {
    // SkipType may call this while Routine already has a header's stretch open. The inner call
    // gets false, and its EndUnread then does nothing, so the stretch lasts until the outer one
    // ends.
    if (unread) return false;
    ReadComments(slot, code[at]);
    unread = true;
    return true;
  }
  void EndUnread(bool started) {
    if (!started) return;
    PassComments(slot, code[at]);
    unread = false;
  }
  // The semicolon after a record, object, class or interface: what was read
  // since its last member documents nothing.
  void DropBefore() { DropComment(slot, code[at]); }

  // Reads the first token unchecked, so the caller must have seen an identifier. A dot with no
  // identifier behind it stays unread: "System.SysUtils;" gives System.SysUtils and stops at the
  // semicolon.
  std::string Dotted() {
    std::string name(Tok().text);
    Next();
    while (S(".") && Tok(1).kind == TokenKind::kIdentifier) {
      Next();
      name += ".";
      name += Tok().text;
      Next();
    }
    return name;
  }

  // Hints after a declaration: deprecated 'why', platform, experimental ...
  bool Hint(Decl& d) {
    if (!InList(Tok(), kHints)) return false;
    // The token behind the word decides, since these words may also be plain names: "platform;" is
    // a hint, "platform: Integer" is not. Nothing is read when the answer is false.
    if (!(S(";", 1) || S(",", 1) || (W("deprecated") && Tok(1).kind == TokenKind::kString) || S("]", 1)))
      return false;
    TakeHint(d);
    return true;
  }

  // The hint word at the cursor: deprecated with its message, or another.
  void TakeHint(Decl& d) {
    // Without a message d.deprecated is left as it was, and is_deprecated alone records the hint.
    if (W("deprecated")) {
      d.is_deprecated = true;
      Next();
      if (Tok().kind == TokenKind::kString) {
        d.deprecated = Tok().text;
        Next();
      }
    } else {
      // Lower case makes hints comparable, as the source may write them in either case.
      d.hints.push_back(Lower(Tok().text));
      Next();
    }
  }

  // Takes several attribute groups in a row and counts nested brackets, so "[A][B([1])]" is
  // skipped as a whole.
  void SkipAttributes() {
    while (S("[") && !AtEnd()) {
      int depth = 0;
      do {
        if (S("[")) ++depth;
        if (S("]")) --depth;
        Next();
      } while (depth > 0 && !AtEnd());
    }
  }

  // To the token after the balanced group that starts here.
  void SkipBalanced() {
    // Round and square brackets share one count. The first token is read before the count is
    // tested, so the caller must stand on an opening bracket.
    int depth = 0;
    do {
      if (S("(") || S("[")) ++depth;
      if (S(")") || S("]")) --depth;
      Next();
    } while (depth > 0 && !AtEnd());
  }

  // Generic parameters or arguments: <T, U: class> ...
  // (A parameter list may hold semicolons: <K: TObject; V>.)
  void SkipAngles() {
    // Counts single ">" symbols, which is why ParseUnit first splits the ">=" of "TList<T>=class".
    // Stopping at "end" and "implementation" keeps an unclosed list from swallowing the rest of
    // the unit.
    int depth = 0;
    do {
      if (S("<")) ++depth;
      if (S(">")) --depth;
      Next();
    } while (depth > 0 && !AtEnd() && !W("end") && !W("implementation"));
  }

  // The type of a field, variable, parameter or result, up to `;`, `)`,
  // `=` (a default), or the end of the group.
  void SkipType(bool stop_at_equals) {
    // Stops in front of the ending token and leaves it to the caller. A semicolon or "=" inside
    // brackets does not end the type, because the tests apply at depth 0.
    int depth = 0;
    while (!AtEnd()) {
      if (depth == 0 && (S(";") || S(")") || (stop_at_equals && S("=")) || W("end") || W("read") ||
                         W("absolute") || S("]")))
        return;
      // A trailing hint is not part of the type; it is left for the caller's Hint to store.
      if (depth == 0 && InList(Tok(), kHints) && (S(";", 1) || (W("deprecated") && Tok(1).kind == TokenKind::kString)))
        return;
      if (W("of") && W("object", 1)) {
        Next();
        Next();
        continue;
      }
      if (W("record") || W("object")) {
        SkipBlock();
        // Comments read inside an anonymous record belong to fields that are not kept, so they
        // must not pass to the next declaration.
        DropComment(slot, code[at - 1]);
        continue;
      }
      if (W("procedure") || W("function")) {
        bool started = !(at > 0 && IsWord(src.tokens[code[at - 1]], "to")) && StartUnread();
        Next();
        if (S("(")) SkipBalanced();
        // The result type stops at "=" so that a default survives: in "F: function: Integer = nil"
        // the cursor ends on "=", which Variables then accepts.
        if (Accept(":")) SkipType(true);
        if (W("of") && W("object", 1)) {
          Next();
          Next();
        }
        if (W("is") && W("nested", 1)) {
          Next();
          Next();
        }
        EndUnread(started);
        return;
      }
      if (S("(") || S("[") || S("<")) ++depth;
      if ((S(")") || S("]") || S(">")) && depth > 0) --depth;
      Next();
    }
  }

  // Collects names and drops types and defaults: "(const A, B: Integer; var C)" gives A, B, C. It
  // serves index parameters in square brackets too, and without an opening bracket it returns an
  // empty list and reads nothing.
  std::vector<std::string> Params() {
    std::vector<std::string> names;
    if (!S("(") && !S("[")) return names;
    const char* close = S("(") ? ")" : "]";
    Next();
    while (!AtEnd() && !S(close)) {
      SkipAttributes();
      // The modifier is itself an identifier token, so it would be recorded as a parameter's name
      // if it were not read first.
      if (W("const") || W("var") || W("out") || W("constref")) Next();
      while (Tok().kind == TokenKind::kIdentifier) {
        names.emplace_back(Tok().text);
        Next();
        if (!Accept(",")) break;
      }
      if (Accept(":")) {
        if (W("array") && W("of", 1)) {
          Next();
          Next();
        }
        int depth = 0;
        // Runs over a default value as well as the type, as only a semicolon or the closing
        // bracket at depth 0 ends it. An untyped parameter does not get here.
        while (!AtEnd()) {
          if (depth == 0 && (S(";") || S(close))) break;
          if (S("(") || S("[") || S("<")) ++depth;
          if ((S(")") || S("]") || S(">")) && depth > 0) --depth;
          Next();
        }
      }
      if (!Accept(";")) break;
    }
    Expect(close);
    return names;
  }

  // After the routine header's semicolon: its directives, each with its own
  // semicolon (the last one may be missing before a class's end).
  void RoutineDirectives(Decl& d, bool in_class) {
    while (!AtEnd()) {
      SkipAttributes();
      // Outside a class "public" can be a directive, as in "public name 'x';". Inside a class it
      // opens a visibility section and has to stay for MemberStep.
      bool public_name = W("public") && (W("name", 1) || S(";", 1)) && !in_class;
      if (!InList(Tok(), kRoutineDirectives) && !public_name) return;
      if (in_class && (W("public") || W("private") || W("protected") || W("published"))) return;
      if (InList(Tok(), kHints)) {
        TakeHint(d);
      } else {
        // Other directives may carry arguments, such as a library name or a message number. They
        // are passed over here but still show in the text, which Routine takes up to the cursor.
        Next();
        int depth = 0;
        while (!AtEnd() && !(depth == 0 && (S(";") || W("end")))) {
          if (S("(") || S("[")) ++depth;
          if ((S(")") || S("]")) && depth > 0) --depth;
          Next();
        }
      }
      if (!Accept(";")) return;
    }
  }

  // A name that begins a field, variable or constant declaration.
  bool DeclaresName() const {
    if (Tok().kind != TokenKind::kIdentifier) return false;
    // The following token tells a declaration from other uses of the name: a comma, colon or "="
    // must come next.
    if (!(S(",", 1) || S(":", 1) || S("=", 1))) return false;
    // The soft words are in the stop list too; the second test lets them through again, so that
    // "Strict: Boolean" can declare a name.
    return !InList(Tok(), kStopWords) || InList(Tok(), kSoftWords);
  }

  // "generic" counts only before procedure or function, because it can also introduce a generic
  // type, which Types reads.
  bool RoutineStart() const {
    return W("procedure") || W("function") || W("constructor") || W("destructor") || W("operator") ||
           (W("generic") && (W("procedure", 1) || W("function", 1)));
  }

  // A procedure, function, constructor, destructor or operator header.
  bool Routine(std::vector<Decl>& into, bool in_class, bool class_member, Visibility vis) {
    std::size_t first = at;
    // The caller has already read "class"; stepping back one token puts it in the text and finds
    // the comment in front of it.
    if (class_member && at > 0 && IsWord(src.tokens[code[at - 1]], "class")) first = at - 1;
    AcceptWord("generic");
    DeclKind kind = W("procedure") ? DeclKind::kProcedure
                    : W("function") ? DeclKind::kFunction
                    : W("constructor") ? DeclKind::kConstructor
                    : W("destructor") ? DeclKind::kDestructor
                                        : DeclKind::kOperator;
    Next();
    // Refers to the token itself, not a copy: Text passes its address on to mark which run is the
    // declared name.
    const Token& name_token = Tok();
    std::string name;
    // An operator may be named by a symbol, as in "operator +", or by a word; other routines need
    // an identifier.
    if (kind == DeclKind::kOperator && name_token.kind == TokenKind::kSymbol) {
      name = name_token.text;
      Next();
    } else if (name_token.kind == TokenKind::kIdentifier) {
      name = Dotted();
    } else {
      Fail("a name");
      SkipDeclaration();
      return false;
    }
    if (S("<")) SkipAngles();
    // A mapping is skipped without adding a Decl, yet counts as success because it is valid
    // syntax.
    if (S("=")) {  // procedure IFoo.Bar = Baz; maps an interface's method
      SkipDeclaration();
      return true;
    }
    Decl d = Start(kind, name_token);
    // The front comment has to be taken before StartUnread below, which begins the stretch where
    // comments document nothing.
    TakeFront(d, first);
    d.name = name;
    d.class_member = class_member;
    d.visibility = vis;
    bool unread_header = (S("(") || S(":")) && StartUnread();
    d.params = Params();
    // An operator can name its result between the parameters and the colon, as in "operator + (A,
    // B: T) R: T". The name is passed over so that the colon is found.
    if (kind == DeclKind::kOperator && Tok().kind == TokenKind::kIdentifier && S(":", 1)) Next();  // named result
    if (Accept(":")) SkipType(false);
    if (W("of") && W("object", 1)) {
      Next();
      Next();
    }
    Hint(d);
    EndUnread(unread_header);
    // The last routine of a class may go without its semicolon when "end" follows directly.
    if (!S(";") && !(in_class && W("end"))) {
      Fail("\";\"");
      SkipDeclaration();
      return false;
    }
    Accept(";");
    RoutineDirectives(d, in_class);
    // Taken after the directives, so they are in the text and a back comment behind the last of
    // them is found.
    std::size_t last = at;
    d.text = Text(first, last, name_token);
    AttachBack(d, last);
    into.push_back(std::move(d));
    // In a program or library a block follows the header; unread, its "begin" would end Sections.
    // A unit is read only up to its implementation, where headers stand alone.
    if (!in_class && !interface_only) SkipBodyIfAny(into.back());
    return true;
  }

  // A program's or library's routine: its local declarations and its block.
  void SkipBodyIfAny(const Decl& routine) {
    // The directives are looked up in the finished text, since the Decl keeps no list of them.
    // Either word means that no block follows this header.
    for (const DeclRun& run : routine.text) {
      std::string w = Lower(run.text);
      if (w == "forward" || w == "external") return;
    }
    while (!AtEnd() && !W("begin") && !W("asm")) {
      if (RoutineStart()) {
        // A nested routine is parsed into a throwaway list. Routine skips its block as well, so
        // the next "begin" met by this loop belongs to the outer routine.
        std::vector<Decl> local;
        Routine(local, false, false, Visibility::kPublic);
        continue;
      }
      if (W("record") || W("object") || W("class") || W("case")) {
        SkipBlock();
        continue;
      }
      Next();
    }
    SkipBlock();
    Accept(";");
  }

  void Constants(std::vector<Decl>& into, DeclKind kind, Visibility vis);
  void Variables(std::vector<Decl>& into, DeclKind kind, Visibility vis, bool class_member);
  void Types(std::vector<Decl>& into, Visibility vis);
  bool TypeDecl(std::vector<Decl>& into, Visibility vis);
  void Body(Decl& d, bool is_record);
  bool MemberStep(Decl& owner, bool is_record, Visibility& vis, MemberSection& section);
  void Variant(std::vector<Decl>& into, Visibility vis);
  void Property(std::vector<Decl>& into, bool class_member, Visibility vis);
  void Enumeration(Decl& d);
  void Uses();
  void Header();
  void Sections();
};

// pieces must not be empty, as the first one gives the position and the style. Token text starts
// behind the two slashes, so a leading slash means three were written; it is removed from each
// piece of such a comment.
Comment MakeComment(const std::vector<const Token*>& pieces, bool back) {
  Comment c;
  c.file = pieces.front()->file;
  c.line = pieces.front()->line;
  c.xml = pieces.front()->style == CommentStyle::kSlashes && !pieces.front()->text.empty() &&
          pieces.front()->text[0] == '/';
  for (const Token* t : pieces) {
    std::string_view text = t->text;
    if (back && !text.empty() && text[0] == '<') text.remove_prefix(1);
    if (c.xml && !text.empty() && text[0] == '/') text.remove_prefix(1);
    // The separator is added once there is text, so empty pieces at the start leave no blank
    // lines.
    if (!c.text.empty()) c.text += '\n';
    c.text += text;
  }
  return c;
}

void Parser::TakeFront(Decl& d, std::size_t first) {
  std::vector<const Token*> pieces = TakeComment(slot, code[first]);
  if (!pieces.empty()) d.comments.push_back(MakeComment(pieces, false));
}

// The back comments (//<) that follow the declaration's last token.
void Parser::AttachBack(Decl& d, std::size_t last) const {
  // The tokens between two neighbouring code tokens are comments. If the last token read is number
  // 10 and the next code token 13, numbers 11 and 12 are examined. last must be at least 1 and
  // must lie past the closing semicolon, or a comment behind that semicolon is missed.
  const std::vector<Token>& tokens = src.tokens;
  std::size_t end = last < code.size() ? code[last] : tokens.size() - 1;
  std::vector<const Token*> back;
  for (std::size_t j = code[last - 1] + 1; j < end && j < tokens.size(); ++j) {
    if (tokens[j].kind == TokenKind::kComment && IsBackComment(tokens[j])) back.push_back(&tokens[j]);
  }
  if (!back.empty()) d.comments.push_back(MakeComment(back, true));
}

void Parser::Uses() {
  // A comment before the uses clause documents no declaration and must not drift to the next one.
  DropBefore();
  Next();
  while (!AtEnd() && !S(";")) {
    if (Tok().kind == TokenKind::kIdentifier) {
      out.unit.uses.push_back(Dotted());
      // The file name of "Name in 'path'" is read and not kept.
      if (AcceptWord("in") && Tok().kind == TokenKind::kString) Next();
    } else if (!Accept(",")) {
      Fail("a unit name");
      SkipDeclaration();
      return;
    }
  }
  Accept(";");
}

// Reads constants until the next token no longer starts one; the caller has already consumed the
// section word. A name followed by a comma ends the loop, since constants are not declared in
// lists.
void Parser::Constants(std::vector<Decl>& into, DeclKind kind, Visibility vis) {
  while (DeclaresName() && !S(",", 1)) {
    std::size_t first = at;
    const Token& name_token = Tok();
    Decl d = Start(kind, name_token);
    TakeFront(d, first);
    d.visibility = vis;
    Next();
    if (Accept(":")) SkipType(true);
    if (!Expect("=")) {
      SkipDeclaration();
      continue;
    }
    int depth = 0;
    while (!AtEnd() && !(depth == 0 && S(";"))) {
      // Checked before the token is passed over, so the hint in "X = 1 deprecated;" is recorded
      // and not lost in the value.
      if (depth == 0 && Hint(d)) continue;
      if (S("(") || S("[")) ++depth;
      if ((S(")") || S("]")) && depth > 0) --depth;
      if (depth == 0 && (W("end") || W("implementation"))) break;
      Next();
    }
    // Without its semicolon the constant is reported and dropped, and the loop looks for another
    // name from there.
    if (!Expect(";")) continue;
    while (Hint(d)) Accept(";");
    d.text = Text(first, at, name_token);
    AttachBack(d, at);
    into.push_back(std::move(d));
  }
}

// "A, B: Integer" yields two Decls with the same text, each marking its own name as the declared
// one. The type, value and directives are read once for the whole list.
void Parser::Variables(std::vector<Decl>& into, DeclKind kind, Visibility vis, bool class_member) {
  while (DeclaresName() && !S("=", 1)) {
    std::size_t first = at;
    std::vector<const Token*> names;
    std::vector<Decl> fronts;  // each name takes a comment; one without shares the first's
    while (Tok().kind == TokenKind::kIdentifier) {
      names.push_back(&Tok());
      TakeFront(fronts.emplace_back(), at);
      if (fronts.back().comments.empty()) fronts.back().comments = fronts.front().comments;
      Next();
      if (!Accept(",")) break;
    }
    if (!Expect(":")) {
      SkipDeclaration();
      if (at == first) Next();
      continue;
    }
    SkipType(true);
    // Collects the hints, which stand behind the whole list, to be copied to each name below.
    Decl proto;
    if (AcceptWord("absolute")) SkipType(true);
    if (Accept("=")) SkipType(false);
    while (Hint(proto)) {
    }
    // A field may end without a semicolon before "end" in a record, or before the closing bracket
    // of a variant branch. Neither token is read here.
    if (!S(";") && !W("end") && !S(")")) {
      Fail("\";\"");
      SkipDeclaration();
      if (at == first) Next();
      continue;
    }
    Accept(";");
    // cvar; external; public name '...': directives of a variable
    while (((W("cvar") || W("external") || W("public") || W("export")) && kind != DeclKind::kField) ||
           (InList(Tok(), kRoutineDirectives) && !InList(Tok(), kHints) && S(";", 1) && !W("public"))) {
      while (!AtEnd() && !S(";")) Next();
      Accept(";");
    }
    while (Hint(proto)) Accept(";");
    // Set behind directives and trailing hints, so every name's text contains them.
    std::size_t last = at;
    for (std::size_t n = 0; n < names.size(); ++n) {
      Decl d = Start(kind, *names[n]);
      d.comments = std::move(fronts[n].comments);
      d.visibility = vis;
      d.class_member = class_member;
      d.is_deprecated = proto.is_deprecated;
      d.deprecated = proto.deprecated;
      d.hints = proto.hints;
      d.text = Text(first, last, *names[n]);
      AttachBack(d, last);
      into.push_back(std::move(d));
    }
  }
}

// case [Tag:] Type of 1: (A: Integer); 2, 3: (B: Byte; C: Char);
void Parser::Variant(std::vector<Decl>& into, Visibility vis) {
  // The cursor stands on "case". A tag with a name, as in "case Kind: Byte of", becomes a field;
  // "case Byte of" adds none.
  Next();
  if (Tok().kind == TokenKind::kIdentifier && S(":", 1)) {
    std::size_t first = at;
    Decl tag = Start(DeclKind::kField, Tok());
    TakeFront(tag, first);
    tag.visibility = vis;
    while (!AtEnd() && !W("of")) Next();
    tag.text = Text(first, at, src.tokens[code[first]]);
    AttachBack(tag, at);
    into.push_back(std::move(tag));
  }
  while (!AtEnd() && !W("of") && !W("end")) Next();
  AcceptWord("of");
  // A closing bracket also ends the loop: for a nested variant part it belongs to the enclosing
  // branch, which reads it. The record's "end" is left for Body.
  while (!AtEnd() && !W("end") && !S(")")) {
    while (!AtEnd() && !S(":") && !W("end")) Next();
    if (!Accept(":")) break;
    if (!Expect("(")) {
      SkipDeclaration();
      continue;
    }
    while (!AtEnd() && !S(")")) {
      if (W("case")) {
        // Fields of a nested variant part go into the same list, so the result is flat and the
        // case labels are not recorded.
        Variant(into, vis);
        continue;
      }
      std::size_t before = at;
      Variables(into, DeclKind::kField, vis, false);
      // Variables reads nothing when no field starts here. Skipping to a semicolon or bracket then
      // keeps the loop moving.
      if (at == before) {
        Fail("a field");
        while (!AtEnd() && !S(")") && !S(";")) Next();
        Accept(";");
      }
    }
    Expect(")");
    Accept(";");
  }
}

void Parser::Property(std::vector<Decl>& into, bool class_member, Visibility vis) {
  // For a class property the caller has read "class"; the text and the comment lookup start at
  // that word.
  std::size_t first = class_member ? at - 1 : at;
  Next();
  if (Tok().kind != TokenKind::kIdentifier) {
    Fail("a property name");
    SkipDeclaration();
    return;
  }
  const Token& name_token = Tok();
  Decl d = Start(DeclKind::kProperty, name_token);
  TakeFront(d, first);
  d.visibility = vis;
  d.class_member = class_member;
  Next();
  if (S("[")) d.params = Params();
  int depth = 0;
  // The read, write and similar specifiers are not analysed; they remain visible in the text.
  // "end" also stops the loop, for a last property without a semicolon.
  while (!AtEnd() && !(depth == 0 && (S(";") || W("end")))) {
    if (depth == 0 && Hint(d)) continue;
    if (S("(") || S("[")) ++depth;
    if ((S(")") || S("]")) && depth > 0) --depth;
    Next();
  }
  Accept(";");
  while (true) {
    // "default;" behind the semicolon belongs to the property just read. A "default 0" before it
    // has already been passed over by the loop above.
    if (W("default") && S(";", 1)) {
      Next();
      Next();
    } else if (Hint(d)) {
      Accept(";");
    } else {
      break;
    }
  }
  d.text = Text(first, at, name_token);
  AttachBack(d, at);
  into.push_back(std::move(d));
}

// The members of a class, object, record or interface, to past its end.
void Parser::Body(Decl& owner, bool is_record) {
  // Members ahead of the first visibility word count as public. vis and section live here because
  // they carry over from one MemberStep to the next.
  Visibility vis = Visibility::kPublic;
  MemberSection section = MemberSection::kFields;
  while (!AtEnd() && !W("end")) {
    std::size_t member_start = at;
    if (!MemberStep(owner, is_record, vis, section)) return;
    // Guarantees progress: a step that read nothing is reported and one token is dropped, so the
    // loop cannot spin.
    if (at == member_start) {
      Fail("a member");
      Next();
    }
  }
  if (!AcceptWord("end")) Fail("\"end\"");
}

// Reads one member or one section word. The branch order matters: keywords are identifier tokens,
// so they are tested before the const and type sections, which accept any identifier. False means
// the body was cut short.
bool Parser::MemberStep(Decl& owner, bool is_record, Visibility& vis, MemberSection& section) {
  {
    // The class has lost its "end". Leaving the word unread lets Sections stop at it.
    if (W("implementation")) {
      Fail("\"end\"");
      return false;
    }
    SkipAttributes();
    if (W("strict") && (W("private", 1) || W("protected", 1))) {
      vis = W("private", 1) ? Visibility::kStrictPrivate : Visibility::kStrictProtected;
      Next();
      Next();
      // A visibility word also closes an open const, type or class var section; the names after it
      // are fields again.
      section = MemberSection::kFields;
    } else if (W("private") || W("protected") || W("public") || W("published") || W("automated")) {
      vis = W("private") ? Visibility::kPrivate : W("protected") ? Visibility::kProtected
            : W("published") ? Visibility::kPublished : Visibility::kPublic;
      Next();
      section = MemberSection::kFields;
    } else if (is_record && W("case")) {
      Variant(owner.members, vis);
    } else if (W("class") && (W("var", 1) || W("threadvar", 1))) {
      Next();
      Next();
      section = MemberSection::kClassVar;
    } else if (W("class") && W("property", 1)) {
      Next();
      Property(owner.members, true, vis);
    } else if (W("class") && (W("procedure", 1) || W("function", 1) || W("operator", 1) || W("constructor", 1) ||
                              W("destructor", 1))) {
      Next();
      Routine(owner.members, true, true, vis);
    } else if (RoutineStart()) {
      Routine(owner.members, true, false, vis);
      section = MemberSection::kFields;
    } else if (W("property")) {
      Property(owner.members, false, vis);
    } else if (W("var") || W("threadvar")) {
      Next();
      section = MemberSection::kFields;
    } else if (W("const")) {
      Next();
      section = MemberSection::kConst;
    } else if (W("type")) {
      Next();
      section = MemberSection::kType;
    } else if (section == MemberSection::kConst && Tok().kind == TokenKind::kIdentifier) {
      std::size_t before = at;
      Constants(owner.members, DeclKind::kConstant, vis);
      // No progress means the identifier is not followed by a colon or "=", so it is reported and
      // skipped.
      if (at == before) {
        Fail("a constant");
        SkipDeclaration();
      }
    } else if (section == MemberSection::kType && Tok().kind == TokenKind::kIdentifier) {
      if (!TypeDecl(owner.members, vis)) SkipDeclaration();
    } else if (DeclaresName()) {
      Variables(owner.members, DeclKind::kField, vis, section == MemberSection::kClassVar);
    } else if (S(";")) {
      Next();
    } else {
      Fail("a member");
      SkipDeclaration();
    }
  }
  return true;
}

// The values become members of d, whose kind stays kType. The cursor must be on the opening
// bracket.
void Parser::Enumeration(Decl& d) {
  Next();  // (
  while (!AtEnd() && !S(")")) {
    if (Tok().kind != TokenKind::kIdentifier) {
      Fail("an enumeration value");
      while (!AtEnd() && !S(")") && !S(";")) Next();
      break;
    }
    std::size_t first = at;
    Decl v = Start(DeclKind::kEnumValue, Tok());
    TakeFront(v, first);
    Next();
    if (Accept("=") || Accept(":=")) {
      // Brackets are counted so that a comma inside a call in the value does not end it.
      int depth = 0;
      while (!AtEnd() && !(depth == 0 && (S(",") || S(")")))) {
        if (S("(")) ++depth;
        if (S(")")) --depth;
        Next();
      }
    }
    std::size_t last = at;
    // The text ends before the comma, but last then moves behind it, so a back comment written
    // after the comma still goes to this value.
    v.text = Text(first, last, src.tokens[code[first]]);
    if (S(",")) {
      Next();
      last = at;
    }
    AttachBack(v, last);
    d.members.push_back(std::move(v));
  }
  Expect(")");
}

// One `Name = ...;` of a type section.
bool Parser::TypeDecl(std::vector<Decl>& into, Visibility vis) {
  // On false the error is already reported and nothing has been added to into; the caller skips
  // the rest of the declaration.
  std::size_t first = at;
  AcceptWord("generic");
  if (Tok().kind != TokenKind::kIdentifier) {
    Fail("a type name");
    return false;
  }
  const Token& name_token = Tok();
  Decl d = Start(DeclKind::kType, name_token);
  TakeFront(d, first);
  d.visibility = vis;
  Next();
  if (S("<")) SkipAngles();
  if (!Expect("=")) return false;
  // In "TId = type Integer" the word is just a prefix. Before "helper" it has to stay, because the
  // test below uses it to find the structured types.
  if (W("type") && !W("helper", 1)) Next();
  bool packed = false;
  while (W("packed") || W("bitpacked")) {
    Next();
    packed = true;
  }
  // Zero marks a type without a body. A structured type sets it behind its header, which is never
  // index 0 as the name precedes it; its text then ends there and leaves the members out.
  std::size_t header_end = 0;
  if ((W("class") || W("object") || W("interface") || W("dispinterface") || W("record") || W("type")) &&
      !(W("class") && W("of", 1))) {
    bool is_class = W("class"), is_record = W("record") || W("type"), is_object = W("object");
    bool is_interface = W("interface") || W("dispinterface");
    d.kind = is_class ? DeclKind::kClass : is_record ? DeclKind::kRecord : is_object ? DeclKind::kObject
                                                                                   : DeclKind::kInterface;
    Next();
    if (W("helper")) {
      d.kind = DeclKind::kHelper;
      Next();
    }
    if (W("abstract") || W("sealed")) Next();
    if (S("(")) {
      Next();
      while (!AtEnd() && !S(")")) {
        if (Tok().kind == TokenKind::kIdentifier) {
          std::size_t ancestor_at = at;
          std::string name = Dotted();
          if (W("specialize", 0)) {
          }
          if (S("<")) SkipAngles();
          // Dotted has just read "specialize" as though it were the ancestor, so the real name
          // follows. "specialize TList<Integer>" is stored as TList, without the arguments.
          if (IsWord(src.tokens[code[ancestor_at]], "specialize") && Tok().kind == TokenKind::kIdentifier) {
            name = Dotted();
            if (S("<")) SkipAngles();
          }
          d.ancestors.push_back(name);
        } else if (!Accept(",")) {
          Fail("an ancestor");
          break;
        }
      }
      Expect(")");
    }
    if (d.kind == DeclKind::kHelper && AcceptWord("for")) {
      if (Tok().kind == TokenKind::kIdentifier) d.helped = Dotted();
      if (S("<")) SkipAngles();
    }
    if (is_interface && S("[")) SkipBalanced();  // the GUID
    header_end = at;
    if (S(";") && (is_class || is_interface) ) {
      // With a semicolon here there is no body. "TFoo = class;" is forward, while "EFoo =
      // class(Exception);" is complete, because it names an ancestor.
      d.forward = d.ancestors.empty() && d.kind != DeclKind::kHelper;
    } else {
      Body(d, is_record || (d.kind == DeclKind::kHelper));
    }
    while (Hint(d)) {
    }
    (void)packed;
  } else if (S("(")) {
    Enumeration(d);
  } else {
    SkipType(false);
  }
  while (Hint(d)) {
  }
  if (!S(";")) {
    Fail("\";\"");
    return false;
  }
  // Has to run while the cursor is still on the semicolon, so that comments left over at the end
  // of the body do not go to the next type.
  if (header_end != 0) DropBefore();
  Next();
  if (d.kind == DeclKind::kType) {
    // procedure(...) of object; cdecl;
    while (InList(Tok(), kRoutineDirectives) && (S(";", 1)) && !W("end")) {
      // The loop needs a semicolon right after the word. A following type that is called Register
      // has "=" there, so it is not mistaken for a directive.
      if (InList(Tok(), kHints)) {
        Hint(d);
      } else {
        Next();
      }
      Accept(";");
    }
  }
  std::size_t last = at;
  d.text = Text(first, header_end != 0 ? header_end : last, name_token);
  AttachBack(d, last);
  into.push_back(std::move(d));
  return true;
}

void Parser::Types(std::vector<Decl>& into, Visibility vis) {
  while (true) {
    SkipAttributes();
    bool named = Tok().kind == TokenKind::kIdentifier && !InList(Tok(), kStopWords) && (S("=", 1) || S("<", 1));
    // "generic" before procedure or function is left for Routine; otherwise it starts a generic
    // type.
    if (!named && !(W("generic") && !W("procedure", 1) && !W("function", 1))) return;
    std::size_t start = at;
    if (!TypeDecl(into, vis)) SkipDeclaration();
    // Without progress it returns, and Sections reports the token and steps over it.
    if (at == start) return;
  }
}

void Parser::Header() {
  if (W("unit") || W("program") || W("library") || W("package")) {
    out.unit.kind = W("unit") ? UnitKind::kUnit : W("program") ? UnitKind::kProgram : UnitKind::kLibrary;
    // Must be settled before Sections runs, as it controls both the skipping of routine bodies and
    // the recovery at "interface".
    interface_only = out.unit.kind == UnitKind::kUnit;
    std::size_t first = at;
    Next();
    if (Tok().kind != TokenKind::kIdentifier) {
      Fail("a unit name");
    } else {
      out.unit.name = Dotted();
    }
    if (S("(")) SkipBalanced();  // program Name(Input, Output);
    // Hints on the unit are read into a Decl that is then dropped; this just brings the cursor to
    // the semicolon.
    Decl unit_decl;
    while (Hint(unit_decl)) {
    }
    Expect(";");
    // Lends TakeFront and AttachBack the Decl they need; its comments are then copied to the unit.
    Decl holder;
    holder.kind = DeclKind::kType;
    TakeFront(holder, first);
    AttachBack(holder, at);
    out.unit.comments = holder.comments;
    // The front comment was added first, so it wins over a back comment, which is kept only when
    // there is no front one.
    if (!out.unit.comments.empty() && out.unit.comments.size() > 1) out.unit.comments.resize(1);
  } else {
    // Source without a heading line is treated as a program, so routine bodies are skipped.
    out.unit.kind = UnitKind::kProgram;
    interface_only = false;
  }
  AcceptWord("interface");
}

void Parser::Sections() {
  std::vector<Decl>& decls = out.unit.decls;
  // The section a declaration after a syntax error goes on in.
  enum class Current { kNone, kConst, kResource, kType, kVar, kThreadVar } current = Current::kNone;
  // No cursor position equals code.size(), so the first round is not mistaken for one without
  // progress.
  std::size_t last_start = code.size();
  while (!AtEnd()) {
    if (W("implementation") || W("begin") || W("initialization") || W("finalization") ||
        (W("end") && S(".", 1))) {
      return;
    }
    // Every round reads at least one token: a declaration that stops where
    // it began is a syntax error, and reading goes on after it.
    if (at == last_start) {
      Fail("a declaration");
      Next();
      current = Current::kNone;
    }
    last_start = at;
    SkipAttributes();
    // Lets a list go on after an error. In "const A 1; B = 2;" A is reported and skipped to its
    // semicolon; at B, current is still kConst, so B is read as a constant without a new "const".
    bool resume = current != Current::kNone && (DeclaresName() || (current == Current::kType && S("<", 1)));
    if (W("uses")) {
      Uses();
    } else if (W("const") || W("resourcestring") || (resume && (current == Current::kConst || current == Current::kResource))) {
      if (!resume) current = W("const") ? Current::kConst : Current::kResource;
      DeclKind kind = current == Current::kConst ? DeclKind::kConstant : DeclKind::kResourceString;
      if (!resume) Next();
      Constants(decls, kind, Visibility::kPublic);
    } else if (W("type") || (resume && current == Current::kType)) {
      if (!resume) Next();
      current = Current::kType;
      Types(decls, Visibility::kPublic);
    } else if (W("var") || W("threadvar") || (resume && (current == Current::kVar || current == Current::kThreadVar))) {
      if (!resume) current = W("var") ? Current::kVar : Current::kThreadVar;
      DeclKind kind = current == Current::kVar ? DeclKind::kVariable : DeclKind::kThreadVariable;
      if (!resume) Next();
      Variables(decls, kind, Visibility::kPublic, false);
    } else if (RoutineStart()) {
      // A routine closes the open section, so a bare name after it is reported, not read as a
      // constant or variable.
      current = Current::kNone;
      Routine(decls, false, false, Visibility::kPublic);
    } else if (W("property")) {
      Property(decls, false, Visibility::kPublic);
    } else if (W("label") || W("exports")) {
      SkipDeclaration();
    } else if (S(";")) {
      Next();
    } else {
      Fail("a declaration");
      std::size_t before = at;
      SkipDeclaration();
      if (at == before) Next();
    }
  }
}

}  // namespace

namespace {

// TList<T>=class reads as TList < T >= class: the `>=` that closes a
// generic parameter list right after a name is `>` and `=`.
PreprocessResult SplitGenericEquals(const PreprocessResult& source) {
  // Works on a copy, since tokens are inserted. In "TList<T>=class" the "<" raises depth to 1, and
  // the ">=" then becomes ">" followed by a new "=" one column further on.
  PreprocessResult split = source;
  std::vector<Token>& tokens = split.tokens;
  int depth = 0;
  const Token* prev = nullptr;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::kComment) continue;
    // An unspaced "<" right after a name is taken for a generic list; with a space it is taken for
    // a comparison.
    if (IsSymbol(t, "<") && prev && prev->kind == TokenKind::kIdentifier && !t.spaced) {
      ++depth;
    } else if (IsSymbol(t, ">") && depth > 0) {
      --depth;
    } else if (IsSymbol(t, ">=") && depth == 1) {
      depth = 0;
      t.text = ">";
      Token equals = t;
      equals.text = "=";
      equals.column = t.column + 1;
      equals.spaced = false;
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, equals);
    } else if (IsSymbol(t, ";") || IsSymbol(t, "=") || IsWord(t, "end")) {
      // A semicolon keeps the depth, since a generic parameter list may contain one. "=" and "end"
      // cannot stand in such a list, so they clear a count left by a comparison.
      if (!IsSymbol(t, ";")) depth = 0;
    }
    // Looked up again by index, because the insertion may have moved the tokens and left t
    // dangling.
    prev = &tokens[i];
  }
  return split;
}

}  // namespace

ParseResult ParseUnit(const PreprocessResult& original) {
  bool any = std::any_of(original.tokens.begin(), original.tokens.end(), [](const Token& t) { return IsSymbol(t, ">="); });
  PreprocessResult split;
  if (any) split = SplitGenericEquals(original);
  // The parser, its slot and the token references it takes all point into this result, so it has
  // to outlive p. The copy is made only when a ">=" occurs.
  const PreprocessResult& source = any ? split : original;
  Parser p{source, {}, 0, {}, true, {&source.tokens, 0, {}}, false};
  for (std::size_t i = 0; i < source.tokens.size(); ++i) {
    if (source.tokens[i].kind != TokenKind::kComment) p.code.push_back(i);
  }
  if (p.code.empty() || source.tokens[p.code.back()].kind != TokenKind::kEnd) {
    p.code.push_back(source.tokens.size() - 1);
  }
  p.out.unit.files = source.files;
  p.Header();
  p.Sections();
  // out is a member, which a return does not move by itself, so the move is spelled out to avoid
  // copying the model.
  return std::move(p.out);
}

}  // namespace pascal
