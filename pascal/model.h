// What the unit reader found: a unit, its `uses`, and its declarations with
// their members, each with the text it was declared with and the raw text of
// its doc comment. Doc comments are read into their parts by doc_comment.h;
// names are resolved by whoever writes the model out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pascal {

enum class DeclKind : std::uint8_t {
  kConstant,
  kResourceString,
  kType,       // alias, enumeration, set, array, pointer, subrange, procedural
  kClass,
  kRecord,
  kObject,
  kInterface,
  kHelper,     // class, record or type helper
  kVariable,
  kThreadVariable,
  kField,
  kProcedure,
  kFunction,
  kConstructor,
  kDestructor,
  kOperator,
  kProperty,
  kEnumValue,
};

/// The word a reader sees for the kind ("class", "function" ...).
const char* KindWord(DeclKind kind);
/// True for the kinds whose members are declarations of their own.
bool HasMembers(DeclKind kind);

enum class Visibility : std::uint8_t { kPublic, kPublished, kProtected, kPrivate, kStrictProtected, kStrictPrivate };
const char* VisibilityWord(Visibility v);
/// Public and published: what a user of the unit can reach.
inline bool IsPublicVisibility(Visibility v) { return v == Visibility::kPublic || v == Visibility::kPublished; }

/// One run of a declaration's text: a name is kept apart so that a writer
/// can link it to what it names.
struct DeclRun {
  std::string text;
  bool name = false;  // an identifier (possibly dotted) that may name an item
  bool declared = false;  // the name the declaration declares: never a link
};

struct Comment {
  std::string text;    // without the delimiters; lines joined with \n
  bool xml = false;    // /// lines holding Delphi's XML tags
  std::uint32_t file = 0, line = 0;
};

struct Decl {
  DeclKind kind = DeclKind::kType;
  std::string name;
  std::vector<DeclRun> text;           // the declaration as written, spacing normalised
  std::vector<std::string> ancestors;  // class, interface, object: parent and interfaces
  std::string helped;                  // helpers: the type they help
  std::vector<std::string> params;     // the parameters' names, in order
  bool class_member = false;           // class procedure, class var ...
  bool forward = false;                // class; (the full declaration follows)
  Visibility visibility = Visibility::kPublic;
  std::string deprecated;              // "deprecated 'message'": the message; "(deprecated)" without one
  bool is_deprecated = false;
  std::vector<std::string> hints;      // platform, experimental, unimplemented
  std::vector<Comment> comments;       // before it, then after it (//<)
  std::uint32_t file = 0, line = 0;
  std::vector<Decl> members;
};

enum class UnitKind : std::uint8_t { kUnit, kProgram, kLibrary };

struct Unit {
  UnitKind kind = UnitKind::kUnit;
  std::string name;
  std::vector<std::string> uses;
  std::vector<Comment> comments;
  std::vector<std::string> files;  // by Comment::file and Decl::file
  std::vector<Decl> decls;
};

}  // namespace pascal
