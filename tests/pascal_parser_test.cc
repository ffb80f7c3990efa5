/*
 * Parses whole Pascal units from strings and checks the declarations found, their normalised text,
 * their comments and the errors reported. Parse runs the preprocessor and then the parser; Unit
 * wraps interface declarations into a complete unit. Outline and Comments each flatten the
 * declaration tree into one line, so a table row can state names, kinds, visibility and nesting,
 * or which comment went where. The tests also check that an error costs little, that bodies in a
 * program are skipped, and that Delphi generics are read.
 */
#include "pascal/parser.h"

#include <gtest/gtest.h>

#include "pascal/decl_text.h"

namespace {

// FPC is the one symbol defined here. The mode matters for generics: the default needs the words
// generic and specialize, which the Delphi sources below leave out.
pascal::ParseResult Parse(const std::string& source, pascal::Mode mode = pascal::Mode::kObjFpc) {
  pascal::PreprocessInput input{"u.pas", source, {}, {{"FPC", ""}}, mode, nullptr, {}, false,
                                pascal::kMaxIncludedBytes};
  return pascal::ParseUnit(pascal::Preprocess(input));
}

// "kind name" per declaration, members in braces.
std::string Outline(const std::vector<pascal::Decl>& decls) {
  std::string out;
  for (const pascal::Decl& d : decls) {
    if (!out.empty()) out += "; ";
    out += std::string(pascal::KindWord(d.kind)) + " " + d.name;
    // Public members print without a mark, so a bare name in an outline means public, whether by
    // default or by a section word.
    if (d.visibility != pascal::Visibility::kPublic) out += std::string(" (") + pascal::VisibilityWord(d.visibility) + ")";
    if (!d.members.empty()) out += " {" + Outline(d.members) + "}";
  }
  return out;
}

std::string Unit(const std::string& interface) { return "unit U;\ninterface\n" + interface + "\nimplementation\nend.\n"; }

TEST(PascalParser, DeclarationsOfTheInterface) {
  // A list such as `A, B: Byte` gives one declaration per name, and the selector and fields of a
  // record's variant part stand flat beside the others. A class announced with `= class;` and
  // declared later appears twice. The `cdecl` after the semicolon in TCb still belongs to that
  // type and must not be read as the next name.
  struct Case {
    const char* interface;
    const char* outline;
  } cases[] = {
      {"const A = 1; B: Integer = 2; C = [1, 2]; R: TPoint = (X: 1; Y: 2);",
       "constant A; constant B; constant C; constant R"},
      {"resourcestring SHello = 'hi';", "resource string SHello"},
      {"type TA = Integer; TB = type string; TC = (cA, cB = 5); TS = set of TC; TR = 1..9;",
       "type TA; type TB; type TC {enumeration value cA; enumeration value cB}; type TS; type TR"},
      {"type TD = array of Byte; TF = packed array[0..3] of Char; P = ^TA;", "type TD; type TF; type P"},
      {"type TP = procedure(A: Integer) of object; TQ = function: Boolean is nested; TH = reference to procedure;",
       "type TP; type TQ; type TH"},
      {"type TCb = procedure(X: Pointer); cdecl; TN = Integer;", "type TCb; type TN"},
      {"type TRec = packed record A, B: Byte; case Kind: Byte of 0: (C: Word); 1: (D: Char); end;",
       "record TRec {field A; field B; field Kind; field C; field D}"},
      {"type TAdv = record private F: Integer; public class operator Add(a, b: TAdv): TAdv; "
       "function Get: Integer; property P: Integer read F; end;",
       "record TAdv {field F (private); operator Add; function Get; property P}"},
      {"type TFwd = class; TMeta = class of TFwd; TFwd = class(TObject, IUnknown) end;",
       "class TFwd; type TMeta; class TFwd"},
      {"type TC = class(TBase) strict private FA: Integer; protected procedure P; virtual; abstract; "
       "public constructor Create; destructor Destroy; override; class function Make: TC; static; "
       "class var Count: Integer; published property A: Integer index 1 read FA write FA default 0 stored False; "
       "property Items[I: Integer]: string read Get; default; end;",
       "class TC {field FA (strict private); procedure P (protected); constructor Create; destructor Destroy; "
       "function Make; field Count; property A (published); property Items (published)}"},
      {"type TN = class type TInner = record X: Integer; end; const K = 3; var V: Byte; end;",
       "class TN {record TInner {field X}; constant K; field V}"},
      {"type IFoo = interface(IUnknown) ['{00000000-0000-0000-0000-000000000000}'] procedure Go; end;",
       "interface IFoo {procedure Go}"},
      {"type THelp = class helper for TObject function Name: string; end; TRH = record helper for Integer end; "
       "TTH = type helper for string end;",
       "helper THelp {function Name}; helper TRH; helper TTH"},
      {"type generic TList<T> = class Items: array of T; end; TIntList = specialize TList<Integer>;",
       "class TList {field Items}; type TIntList"},
      {"type TObj = object X: Integer; procedure M; end;", "object TObj {field X; procedure M}"},
      {"var A, B: Integer; C: Byte absolute A; threadvar T: Pointer;",
       "variable A; variable B; variable C; thread variable T"},
      {"procedure P(const A: string; var B; out C: array of Byte; D: Integer = 0; constref E: TObject); overload;"
       " inline; function F: Integer; cdecl; external 'lib' name 'f'; deprecated 'use G';",
       "procedure P; function F"},
      {"operator + (const a, b: TP) r: TP; function Old: Integer; platform; experimental;", "operator +; function Old"},
      {"property GlobalValue: Integer read GetValue write SetValue;", "property GlobalValue"},
      {"type [Attr] TX = class [Weak] F: TObject; end;", "class TX {field F}"},
      {"type generic TMap<K, V: class> = class end; TQ = class(specialize TMap<string, TObject>) end;",
       "class TMap; class TQ"},
  };
  for (const Case& c : cases) {
    pascal::ParseResult r = Parse(Unit(c.interface));
    EXPECT_EQ(Outline(r.unit.decls), c.outline) << c.interface;
    // An outline can match although something was skipped, so the failure count is checked too.
    // The first message is printed only if there is one, since indexing an empty list would be
    // undefined.
    EXPECT_EQ(r.failures, 0u) << c.interface << ": " << (r.reports.empty() ? "" : r.reports[0].message);
  }
}

TEST(PascalParser, DelphiGenericsAndAttributes) {
  // The word record inside the angle brackets is a constraint and must not open a record type. Get
  // has type parameters of its own.
  pascal::ParseResult r = Parse(Unit("type TBox<T: record> = class FValue: T; function Get<U>: U; end;"
                                     " TIntBox = TBox<Integer>;"),
                                pascal::Mode::kDelphi);
  EXPECT_EQ(Outline(r.unit.decls), "class TBox {field FValue; function Get}; type TIntBox");
  EXPECT_EQ(r.failures, 0u);
}

TEST(PascalParser, DeclarationTextIsNormalised) {
  // Spacing follows from the tokens and not from the source, so `^ TP` and `- 1` close up while `A
  // , B :Integer` becomes `A, B: Integer`. A class gives only its heading, without the word end or
  // a semicolon.
  struct Case {
    const char* interface;
    const char* text;
  } cases[] = {
      {"procedure   P ( const A , B :Integer ;var C ) ;overload;", "procedure P(const A, B: Integer; var C); overload;"},
      {"const N = - 1 ;", "N = -1;"},
      {"type TL = specialize TList < Integer > ;", "TL = specialize TList<Integer>;"},
      {"type PP = ^ TP ;", "PP = ^TP;"},
      {"type TA = array [ 0 .. 3 ] of Byte;", "TA = array[0..3] of Byte;"},
      {"type TC = class ( TBase ) end;", "TC = class(TBase)"},
  };
  for (const Case& c : cases) {
    pascal::ParseResult r = Parse(Unit(c.interface));
    // Exactly one declaration is needed before index 0 is used.
    ASSERT_EQ(r.unit.decls.size(), 1u) << c.interface;
    EXPECT_EQ(pascal::PlainText(r.unit.decls[0].text), c.text);
  }
}

TEST(PascalParser, ASyntaxErrorLosesOneDeclarationOnly) {
  // `B 2;` lacks its equals sign and `procedure ;` its name. Reading resumes after each semicolon,
  // so C survives in the same const section, and TX stays open for Good.
  pascal::ParseResult r = Parse(Unit("const A = 1;\n  B 2;\n  C = 3;\ntype\n  TX = class\n    procedure ;\n"
                                     "    procedure Good;\n  end;\n  TY = Integer;"));
  EXPECT_EQ(Outline(r.unit.decls), "constant A; constant C; class TX {procedure Good}; type TY");
  ASSERT_EQ(r.failures, 2u);
  EXPECT_EQ(r.reports[0].line, 4u);
  EXPECT_EQ(r.reports[1].line, 8u);
}

TEST(PascalParser, UnitHeaderUsesAndTheEndOfTheInterface) {
  // The hint after the unit's name and the file given with `in` must stay out of the names. Hidden
  // comes after the word implementation and so is not listed.
  pascal::ParseResult r = Parse("{ About U. }\nunit Name.Space.U platform;\ninterface\nuses A, B.C in 'b.pas';\n"
                                "procedure P;\nimplementation\nprocedure Hidden;\nend.");
  EXPECT_EQ(r.unit.name, "Name.Space.U");
  EXPECT_EQ(r.unit.uses, (std::vector<std::string>{"A", "B.C"}));
  EXPECT_EQ(Outline(r.unit.decls), "procedure P");
  ASSERT_EQ(r.unit.comments.size(), 1u);
  EXPECT_EQ(r.unit.comments[0].text, " About U. ");
}

TEST(PascalParser, AProgramsRoutinesHaveBodies) {
  // A program has no interface part, so routines come with bodies that must be skipped whole. The
  // case and try statements have an end of their own; if these were not counted, a body would seem
  // to close too early. The local L and the nested Inner must not show up as declarations of the
  // program.
  pascal::ParseResult r = Parse("program P;\ntype TA = Integer;\nprocedure Q(X: Integer);\nvar L: Integer;\n"
                                "  procedure Inner; begin end;\nbegin\n  case X of 1: begin end; end;\nend;\n"
                                "function F: Integer; begin try Result := 1; finally end; end;\nbegin\nend.");
  EXPECT_EQ(r.unit.kind, pascal::UnitKind::kProgram);
  EXPECT_EQ(Outline(r.unit.decls), "type TA; procedure Q; function F");
  EXPECT_EQ(r.failures, 0u);
}

TEST(PascalParser, CommentsBeforeAndAfterADeclaration) {
  // A comment that starts with `//<` belongs to what stands before it. The first one follows the
  // comma after a1 and goes to a1; the second follows the semicolon and goes to the whole type,
  // not to a2.
  pascal::ParseResult r = Parse(Unit("type\n  { TA's own. }\n  TA = (a1, //< first\n    a2); //< the type\n"
                                     "// one\n// two\nprocedure P;\n{ unrelated }\nvar V: Byte;"));
  ASSERT_EQ(r.unit.decls.size(), 3u);
  const pascal::Decl& ta = r.unit.decls[0];
  ASSERT_EQ(ta.comments.size(), 2u);
  // The comment in front comes first and the one behind second. The `<` is no part of the text.
  EXPECT_EQ(ta.comments[0].text, " TA's own. ");
  EXPECT_EQ(ta.comments[1].text, " the type");
  ASSERT_EQ(ta.members[0].comments.size(), 1u);
  EXPECT_EQ(ta.members[0].comments[0].text, " first");
  EXPECT_TRUE(ta.members[1].comments.empty());
  ASSERT_EQ(r.unit.decls[1].comments.size(), 1u);
  // Consecutive // lines form one comment, joined by a line break, and each line keeps its leading
  // blank.
  EXPECT_EQ(r.unit.decls[1].comments[0].text, " one\n two");
  ASSERT_EQ(r.unit.decls[2].comments.size(), 1u);
  // Attachment depends on position alone, whatever the comment says.
  EXPECT_EQ(r.unit.decls[2].comments[0].text, " unrelated ");
}

TEST(PascalParser, HintsAndDeprecation) {
  // A hint may stand after the semicolon, as for P, or before it, as for C. In the last line
  // platform is the name of a variable, so the word counts as a hint only where one can stand.
  pascal::ParseResult r = Parse(Unit("procedure P; deprecated 'use Q';\nconst C = 1 deprecated;\n"
                                     "type TA = Integer platform;\nvar platform: Integer;"));
  ASSERT_EQ(r.unit.decls.size(), 4u);
  EXPECT_TRUE(r.unit.decls[0].is_deprecated);
  // The message keeps its quotes as in the source.
  EXPECT_EQ(r.unit.decls[0].deprecated, "'use Q'");
  EXPECT_TRUE(r.unit.decls[1].is_deprecated);
  EXPECT_EQ(r.unit.decls[2].hints, (std::vector<std::string>{"platform"}));
  EXPECT_EQ(r.unit.decls[3].name, "platform");
  EXPECT_EQ(r.failures, 0u);
}

TEST(PascalParser, GenericParameterListsOfEveryShape) {
  // The list in TD mixes a constrained parameter with two that share a group, separated by a
  // semicolon and a comma.
  pascal::ParseResult r = Parse(Unit("type TS<T>=class end;\n"
                                     "  TD<K: TObject; V, W> = class end;\n"
                                     "  TA = record X: Integer; end;"),
                                pascal::Mode::kDelphi);
  EXPECT_EQ(Outline(r.unit.decls), "class TS; class TD; record TA {field X}");
  EXPECT_EQ(r.failures, 0u) << (r.reports.empty() ? "" : r.reports[0].message);

  // Written without blanks around `=`, several in a row, each reads as
  // with them.
  const char* const kTight = "type TS<T>=class end;\n  TQ<A, B>=array of A; { q }\n  TR<T>=record X: T; end;";
  const char* const kSpaced = "type TS<T> = class end;\n  TQ<A, B> = array of A; { q }\n  TR<T> = record X: T; end;";
  pascal::ParseResult tight = Parse(Unit(kTight), pascal::Mode::kDelphi);
  pascal::ParseResult spaced = Parse(Unit(kSpaced), pascal::Mode::kDelphi);
  EXPECT_EQ(tight.failures, 0u) << (tight.reports.empty() ? "" : tight.reports[0].message);
  EXPECT_EQ(Outline(tight.unit.decls), Outline(spaced.unit.decls));
  ASSERT_EQ(tight.unit.decls.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Equal outlines would not reveal a stray `>=` in the text, so the normalised texts are
    // compared as well.
    EXPECT_EQ(pascal::PlainText(tight.unit.decls[i].text), pascal::PlainText(spaced.unit.decls[i].text));
  }
  // The eight characters cover the name, the parameter list and the equals sign with its blanks.
  // Two texts that were wrong in the same way would pass the loop above.
  EXPECT_EQ(pascal::PlainText(tight.unit.decls[2].text).substr(0, 8), "TR<T> = ");
}

// "name=comment" for every declaration with comments, members after their
// owner; a comment's lines joined by "|", several comments by " + ".
std::string Comments(const std::vector<pascal::Decl>& decls) {
  std::string out;
  for (const pascal::Decl& d : decls) {
    if (!d.comments.empty()) {
      if (!out.empty()) out += "; ";
      out += d.name + "=";
      for (std::size_t i = 0; i < d.comments.size(); ++i) {
        std::string text = d.comments[i].text;
        std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
        // A comment of nothing but blanks becomes empty text; its declaration is still listed.
        text = b == std::string::npos ? "" : text.substr(b, e + 1 - b);
        // The blank after the line break goes too, so " one\n two" prints as one|two.
        for (std::size_t nl; (nl = text.find("\n ")) != std::string::npos;) text.replace(nl, 2, "|");
        out += (i ? " + " : "") + text;
      }
    }
    // Members come after their owner without braces, so F=c in a row may name a field of a class.
    std::string inner = Comments(d.members);
    if (!inner.empty()) out += (out.empty() ? "" : "; ") + inner;
  }
  return out;
}

TEST(PascalParser, WhichCommentDocumentsADeclaration) {
  // Declarations without a comment are left out of the result, so each row also states which ones
  // must have none. In the first row C does not appear: {x} inside A's value went to B and was
  // used up there.
  struct Case {
    const char* interface;
    const char* comments;
  } cases[] = {
      // A comment inside a declaration's value documents the next one.
      {"const\n {a} A = {x} 1;\n B = 2;\n C = 3;", "A=a; B=x"},
      // A trailing // comment and a // heading on the next line join.
      {"const\n C = 3; // after C\n // heading:\n D = 4; // after D\n E = 5;", "D=after C|heading:; E=after D"},
      // A run of // comments joins over blank lines; a brace comment replaces.
      {"var\n // l1\n\n // l2\n V4: Byte;\n {a}{b}\n V5: Byte;\n {a}\n // b\n V6: Byte;\n // a\n {b}\n V7: Byte;",
       "V4=l1|l2; V5=b; V6=b; V7=b"},
      // A comment among a routine's directives documents the next routine.
      {"{doc} procedure P; overload; // next\nprocedure P(X: Byte); overload;\nprocedure Q; { dir } overload;\n"
       "procedure R;",
       "P=doc; P=next; R=dir"},
      // Comments in parameters and result types document nothing.
      {"procedure P(A: Byte {in});\nprocedure Q;\nfunction F: {r} Byte;\nprocedure R;\nprocedure S {name};\n"
       "procedure T;",
       "T=name"},
      // Nor in a procedural type, but a reference type's last comment counts.
      {"type\n TP = procedure(A: Byte {x}) {y} of object;\n T1 = Byte;\n"
       " TR = reference to procedure(X: Byte) {ref};\n T2 = Byte;\n TV = record F: procedure(X: Byte {f}); end;\n"
       " T3 = Byte;",
       "T2=ref"},
      // After an enumeration's last value, the comment goes to the next type.
      {"type\n TE = (a, b // last\n );\n TN = Byte;", "TN=last"},
      // A structure's semicolon ends what its last member left; section words do not.
      {"type\n TC = class {c} (TObject)\n F: Byte; {f}\n private\n G: Byte; {g}\n end {h};\n {after} TD = Byte;\n"
       " TE = class(TObject) {x};\n TF = Byte;",
       "F=c; G=f; TD=after"},
      // The word uses ends what came before it; a comment in its list goes on.
      {"{gone}\nuses SysUtils, {kept} Classes;\ntype TA = Byte;", "TA=kept"},
      // In a list of names, a name without a comment shares the first one's.
      {"var\n {cd} C, D: Byte;\n A1, {b} A2: Byte;\n V: {inside} Byte;\n W: Byte;", "C=cd; D=cd; A2=b; W=inside"},
      // A back comment documents the declaration before it and only that one.
      {"const\n {front} A = 3; //< back\n B = 4;", "A=front + back"},
  };
  for (const Case& c : cases) {
    // A comment in an odd place must not disturb the parsing either, hence the check for zero
    // failures beside the comments.
    pascal::ParseResult r = Parse(Unit(c.interface));
    EXPECT_EQ(r.failures, 0u) << c.interface;
    EXPECT_EQ(Comments(r.unit.decls), c.comments) << c.interface;
  }
}

}  // namespace
