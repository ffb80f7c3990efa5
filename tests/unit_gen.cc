/*
 * Builds the text of a Pascal unit together with the list of index paths that text should give.
 * GenerateUnit writes a fixed set of declarations itself and has a Writer add numbered classes and
 * routines, whose shapes depend on the seed. The Writer grows declarations and bodies in two
 * strings and pushes paths straight into the result; the strings are joined at the end. Nothing is
 * read back from the text, so a declaration added to it needs its body and its path added by hand.
 */
#include "tests/unit_gen.h"

#include <random>

namespace unitgen {

namespace {

struct Writer {
  GeneratedUnit& unit;
  // All choices draw from this one engine, so a Pick added or removed shifts the choices after it
  // for a given seed.
  std::mt19937 random;
  // Pascal wants the declarations ahead of the implementation part, so Class and Routines append
  // headings to one string and bodies to the other in the same call.
  std::string interface, implementation;

  // Gives 0 to n - 1. The remainder needs n above zero; Class avoids Pick(0) by giving class 0 a
  // fixed parent.
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  void Public(const std::string& path) { unit.public_paths.push_back(path); }

  // Puts the name in place of the two characters %s, which each form must contain: without them
  // find gives npos and replace throws. The // form runs to the end of its line, so callers must
  // follow the result with a line break.
  std::string Doc(const std::string& what) {
    static const char* const kForms[] = {"{ %s, described. }", "(* %s, in the old style. *)", "// %s, on one line.",
                                         "{ %s with @code(code) and @link(TBase0). @br Next line. }"};
    std::string form = kForms[Pick(4)];
    form.replace(form.find("%s"), 2, what);
    return form;
  }

  // Each name gets two overloads, one with a drawn parameter list and one taking a single Char. No
  // drawn list is a lone Char, so the two headings stay distinct, even when the drawn list is
  // empty.
  void Routines(int n) {
    for (int i = 0; i < n; ++i) {
      std::string name = "Routine" + std::to_string(i);
      std::string params;
      switch (Pick(5)) {
        case 0: params = "(const A: Integer; var B; out C: string)"; break;
        case 1: params = "(const Items: array of Integer; Count: Integer = 3)"; break;
        case 2: params = "(constref R: TPoint0; const S: string = 'x')"; break;
        case 3: params = ""; break;
        default: params = "(A, B: Double; const V: array of const)"; break;
      }
      bool function = Pick(2) == 0;
      std::string bare = std::string(function ? "function " : "procedure ") + name;
      std::string result = function ? ": Integer" : "";
      static const char* const kDirectives[] = {"", " inline;", " cdecl;", " deprecated 'use another';",
                                                " platform;", " experimental;"};
      std::string directive = kDirectives[Pick(6)];
      // A list with an array parameter does not keep cdecl: with (const Items: array of Integer;
      // Count: Integer = 3) the directive becomes stdcall.
      if (directive == " cdecl;" && params.find("array") != std::string::npos) directive = " stdcall;";
      interface += "\n" + Doc(name) + "\n" + bare + params + result + "; overload;" + directive + "\n";
      interface += bare + "(X: Char)" + result + "; overload;\n";
      // The body's heading repeats the calling convention but leaves out overload, inline,
      // deprecated and the other hints, which stand in the interface declaration alone.
      implementation += bare + params + result + ";" + (directive == " cdecl;" || directive == " stdcall;" ? directive : "") +
                        "\nbegin\n" + (function ? "  Result := 0;\n" : "") + "end;\n\n";
      implementation += bare + "(X: Char)" + result + ";\nbegin\n" + (function ? "  Result := Ord(X);\n" : "") + "end;\n\n";
      Public(name);
      Public(unit.name + "." + name);
    }
  }

  // Member names carry the class's number: a descendant in the same unit
  // may not declare its ancestor's names again.
  void Class(int c) {
    std::string name = "TShape" + std::to_string(c);
    std::string n = std::to_string(c);
    bool root = c == 0;
    // Pick(c) gives 0 to c - 1, so the parent is a class already written: TShape3 descends from
    // TShape0, TShape1 or TShape2. Calls must therefore run from 0 upwards without a gap.
    std::string parent = root ? "TBase0" : "TShape" + std::to_string(Pick(c));
    // Class 0 introduces Changed, Create and Area as virtual methods and the descendants override
    // them. Destroy says override even in class 0, because TObject already has it virtual.
    std::string redo = root ? " virtual;" : " override;";
    interface += "\n  " + Doc(name) + "\n  " + name + " = class(" + parent + (Pick(2) ? ", IHasArea0" : "") + ")\n";
    interface += "  strict private\n    FHidden" + n + ": Integer;\n  private\n    FSize" + n + ": Integer;\n    FItems" + n +
                 ": array of Double;\n";
    interface += "    function GetItem" + n + "(Index: Integer): Double;\n    procedure SetItem" + n +
                 "(Index: Integer; Value: Double);\n";
    interface += "  protected\n    procedure Changed;" + redo + "\n  public\n";
    interface += "    type\n      { A kind nested in the class. }\n      TKind" + n + " = (kOne" + n + ", kTwo" + n + ");\n";
    interface += "    const\n      { A constant in the class. }\n      Limit" + n + " = " + std::to_string(c + 10) + ";\n";
    interface += "    var\n      { A field. }\n      Tag" + n + ": Integer;\n";
    interface += "    { Makes one. @param(ASize its size) }\n    constructor Create(ASize: Integer);" + redo + "\n";
    interface += "    destructor Destroy; override;\n";
    interface += "    { The area. @returns(the area) }\n    function Area: Double;" + redo + "\n";
    interface += "    class function Count" + n + ": Integer; static;\n";
    interface += "    { The size. }\n    property Size" + n + ": Integer read FSize" + n + " write FSize" + n + " default 0;\n";
    interface += "    property Items" + n + "[Index: Integer]: Double read GetItem" + n + " write SetItem" + n + ";" +
                 (root ? " default;" : "") + "\n";
    interface += "  published\n    property Width" + n + ": Integer index 1 read FSize" + n + " write FSize" + n +
                 " stored True;\n  end;\n";
    // Private and protected members stay out of the list. These are public and published names
    // that carry the class's number, such as TShape2.Tag2.
    for (std::string member : {"Tag", "Count", "Size", "Items", "Width", "Limit", "TKind"}) Public(name + "." + member + n);
    for (const char* member : {"Create", "Destroy", "Area"}) Public(name + "." + member);
    Public(name);
    Public(unit.name + "." + name);
    Public("TKind" + n + ".kOne" + n);
    std::string q = name + ".";
    implementation += "function " + q + "GetItem" + n + "(Index: Integer): Double;\nbegin\n  Result := FItems" + n +
                      "[Index];\nend;\n\n";
    implementation += "procedure " + q + "SetItem" + n + "(Index: Integer; Value: Double);\nbegin\n  FItems" + n +
                      "[Index] := Value;\nend;\n\n";
    implementation += "procedure " + q + "Changed;\nbegin\n  FHidden" + n + " := 0;\nend;\n\n";
    // Class 0 calls the constructor without a parameter, as TBase0 declares none that takes a
    // size. Descendants hand ASize up, so each level fills its own field: for TShape2 directly
    // below TShape0, both FSize0 and FSize2 are set.
    implementation += "constructor " + q + "Create(ASize: Integer);\nbegin\n  inherited Create" + (root ? "" : "(ASize)") +
                      ";\n  FSize" + n + " := ASize;\nend;\n\n";
    implementation += "destructor " + q + "Destroy;\nbegin\n  inherited;\nend;\n\n";
    implementation += "function " + q + "Area: Double;\nbegin\n  Result := FSize" + n + ";\nend;\n\n";
    implementation += "class function " + q + "Count" + n + ": Integer;\nbegin\n  Result := 1;\nend;\n\n";
  }
};

}  // namespace

GeneratedUnit GenerateUnit(const std::string& name, unsigned seed, int classes, bool references) {
  GeneratedUnit unit;
  unit.name = name;
  Writer w{unit, std::mt19937(seed), {}, {}};
  std::string& in = w.interface;
  in += "{ The unit " + name + ", generated. }\nunit " + name + ";\n\n{$mode objfpc}{$H+}\n{$modeswitch advancedrecords}\n"
        "{$modeswitch typehelpers}\n{$modeswitch nestedprocvars}\n";
  if (references) in += "{$modeswitch functionreferences}\n";
  in += "\ninterface\n\nuses SysUtils, Classes;\n\n";
  in += "const\n  { A plain constant. }\n  Const1 = 42;\n  { A typed one. }\n  Const2: Integer = 7;\n"
        "  { An expression. }\n  Const3 = Const1 * 2 + Ord('A');\n  Const4 = 'text''s' + #13#10;\n\n"
        "resourcestring\n  { A message. }\n  SMessage = 'Something happened';\n\n";
  for (const char* c : {"Const1", "Const2", "Const3", "Const4", "SMessage"}) {
    w.Public(c);
    w.Public(name + "." + c);
  }
  in += "type\n  TBase0 = class;\n  { A class of classes. }\n  TBaseClass0 = class of TBase0;\n"
        "  { The interface. }\n  IHasArea0 = interface(IInterface)\n    ['{6A0C1B2D-3E4F-4A5B-8C7D-9E0F1A2B3C4D}']\n"
        "    function Area: Double;\n  end;\n"
        "  { The base. }\n  TBase0 = class(TInterfacedObject)\n  end;\n"
        "  { A colour. }\n  TColour0 = (cRed, //< red\n    cGreen = 5, cBlue);\n"
        "  TColours0 = set of TColour0;\n  TDigit0 = 0..9;\n  TBytes0 = array of Byte;\n"
        "  TGrid0 = packed array[0..3, 0..3] of Single;\n  PGrid0 = ^TGrid0;\n"
        "  { An event. }\n  TNotify0 = procedure(Sender: TObject) of object;\n"
        "  TNested0 = procedure(X: Integer) is nested;\n  TPlain0 = function(const S: string): Boolean;\n"
        "  TName0 = type string;\n"
        "  { A point. }\n  TPoint0 = record\n    X, Y: Integer;\n    function Length: Double;\n"
        "    class operator + (const A, B: TPoint0): TPoint0;\n  end;\n"
        "  { A variant record. }\n  TVariant0 = packed record\n    case Kind: Byte of\n      0: (AsInt: Integer);\n"
        "      1: (AsBytes: array[0..3] of Byte);\n  end;\n"
        "  { An object. }\n  TOld0 = object\n    Value: Integer;\n    procedure Reset;\n  end;\n"
        "  { A list of things. }\n  generic TList0<T> = class\n  public\n    Items: array of T;\n    function First: T;\n  end;\n"
        "  TIntList0 = specialize TList0<Integer>;\n"
        "  { Helps strings. }\n  TStringHelper0 = type helper for string\n    function Twice: string;\n  end;\n"
        "  { Helps points. }\n  TPointHelper0 = record helper for TPoint0\n    function Sum: Integer;\n  end;\n"
        "  { Helps objects. }\n  TObjectHelper0 = class helper for TObject\n    function Describe: string;\n  end;\n";
  for (const char* t : {"TBaseClass0", "IHasArea0", "TBase0", "TColour0", "TColours0", "TDigit0", "TBytes0", "TGrid0",
                        "PGrid0", "TNotify0", "TNested0", "TPlain0", "TName0", "TPoint0", "TVariant0", "TOld0",
                        "TList0", "TIntList0", "TStringHelper0", "TPointHelper0", "TObjectHelper0"}) {
    w.Public(t);
    w.Public(name + "." + t);
  }
  // These types need the mode switch written above under the same flag. They draw nothing from the
  // generator, so for one seed the rest of the unit is the same with and without them.
  if (references) {
    in += "  { A function to call back. }\n  TCallback0 = reference to function(X: Integer): Integer;\n"
          "  TAction0 = reference to procedure(const S: string);\n";
    for (const char* t : {"TCallback0", "TAction0"}) {
      w.Public(t);
      w.Public(name + "." + t);
    }
  }
  for (const char* m : {"cRed", "cBlue", "TColour0.cGreen", "TPoint0.X", "TPoint0.Y", "TPoint0.Length", "TPoint0.+",
                        "TVariant0.Kind", "TVariant0.AsInt", "TVariant0.AsBytes", "TOld0.Value", "TOld0.Reset",
                        "TList0.Items", "TList0.First", "TStringHelper0.Twice", "TPointHelper0.Sum",
                        "TObjectHelper0.Describe", "IHasArea0.Area"})
    w.Public(m);
  // Class writes no type keyword of its own but continues the type section opened above, so no
  // other section may begin before this loop.
  for (int c = 0; c < classes; ++c) w.Class(c);
  in += "\nvar\n  { A variable. }\n  Counter: Integer = 0;\n\nthreadvar\n  { One per thread. }\n  PerThread: Pointer;\n";
  for (const char* v : {"Counter", "PerThread"}) {
    w.Public(v);
    w.Public(name + "." + v);
  }
  // Integer division: 6 classes give 4 + 1 = 5 routine names, hence 10 headings.
  w.Routines(4 + classes / 4);
  std::string& impl = w.implementation;
  // The right side is built from the old text before the assignment, so the fixed types' bodies
  // land ahead of those Class and Routines have written. A method added to a fixed type above
  // needs its body here.
  impl = "function TPoint0.Length: Double;\nbegin\n  Result := Sqrt(Sqr(X) + Sqr(Y));\nend;\n\n"
         "class operator TPoint0.+ (const A, B: TPoint0): TPoint0;\nbegin\n  Result.X := A.X + B.X;\n  Result.Y := A.Y + B.Y;\nend;\n\n"
         "procedure TOld0.Reset;\nbegin\n  Value := 0;\nend;\n\n"
         "function TList0.First: T;\nbegin\n  Result := Items[0];\nend;\n\n"
         "function TStringHelper0.Twice: string;\nbegin\n  Result := Self + Self;\nend;\n\n"
         "function TPointHelper0.Sum: Integer;\nbegin\n  Result := Self.X + Self.Y;\nend;\n\n"
         "function TObjectHelper0.Describe: string;\nbegin\n  Result := ClassName;\nend;\n\n" + impl;
  unit.source = in + "\nimplementation\n\n" + impl + "end.\n";
  return unit;
}

}  // namespace unitgen
