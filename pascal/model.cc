/*
 * Turns the model's kinds and visibilities into the words shown to a reader, and tells which kinds
 * hold member declarations. The functions are plain lookups with no state between them.
 */
#include "pascal/model.h"

namespace pascal {

const char* KindWord(DeclKind kind) {
  switch (kind) {
    case DeclKind::kConstant: return "constant";
    case DeclKind::kResourceString: return "resource string";
    case DeclKind::kType: return "type";
    case DeclKind::kClass: return "class";
    case DeclKind::kRecord: return "record";
    case DeclKind::kObject: return "object";
    case DeclKind::kInterface: return "interface";
    case DeclKind::kHelper: return "helper";
    case DeclKind::kVariable: return "variable";
    case DeclKind::kThreadVariable: return "thread variable";
    case DeclKind::kField: return "field";
    case DeclKind::kProcedure: return "procedure";
    case DeclKind::kFunction: return "function";
    case DeclKind::kConstructor: return "constructor";
    case DeclKind::kDestructor: return "destructor";
    case DeclKind::kOperator: return "operator";
    case DeclKind::kProperty: return "property";
    case DeclKind::kEnumValue: return "enumeration value";
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // new kind without a word; a value outside the enumerators gets this one.
  return "item";
}

// An enumeration has kind kType and so gives false here, although the parser stores its values in
// Decl::members.
bool HasMembers(DeclKind kind) {
  return kind == DeclKind::kClass || kind == DeclKind::kRecord || kind == DeclKind::kObject ||
         kind == DeclKind::kInterface || kind == DeclKind::kHelper;
}

const char* VisibilityWord(Visibility v) {
  switch (v) {
    case Visibility::kPublic: return "public";
    case Visibility::kPublished: return "published";
    case Visibility::kProtected: return "protected";
    case Visibility::kPrivate: return "private";
    case Visibility::kStrictProtected: return "strict protected";
    case Visibility::kStrictPrivate: return "strict private";
  }
  return "public";
}

}  // namespace pascal
