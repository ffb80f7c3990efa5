// The catalog: every unit and declaration read, as items with their doc
// comments read, their place (unit, owner) and their names, and the
// lookup of a name by Pascal's scope rules: the item's class and its
// ancestors (and the classes around it), the unit, then the units it uses,
// the last one first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/doc_comment.h"
#include "pascal/model.h"

namespace unitdoc {

struct Item {
  const pascal::Unit* unit = nullptr;
  const pascal::Decl* decl = nullptr;  // none for a unit's own item
  int unit_item = -1;                  // the item of the unit it is declared in
  int owner = -1;                      // the class, record ... it is a member of
  std::string name;                    // as declared
  std::string path;                    // TShape.Area; a unit's name for a unit
  pascal::Doc doc;
  std::vector<int> members;            // in declaration order
  std::vector<int> ancestors;          // resolved parent and interfaces (classes)
  std::vector<int> used_units;         // a unit's: the items of the units it uses that were read, in order
  bool shown = false;                  // has a topic of its own
  int topic_item = -1;                 // where a link to it leads (an enumeration value: its type)
  // Of a unit marked @exclude, an item that would have had a topic: the
  // lookup still finds it (a name meaning it leads nowhere, not elsewhere).
  bool excluded = false;
};

struct Catalog {
  std::vector<Item> items;
  std::vector<int> units;  // the unit items, in the order the units were given
  // Names declared in a scope (a unit or a class), lower case, by scope item.
  std::map<int, std::multimap<std::string, int>> scopes;
  std::map<std::string, int> unit_by_name;  // lower case
  // Resolve's: the item a lower-case name leads to from a scope (-1: none),
  // and the marks of the scopes a walk through ancestors has searched.
  struct ScopeName {
    int scope;
    std::string name;
    bool operator==(const ScopeName&) const = default;
  };
  struct ScopeNameHash {
    std::size_t operator()(const ScopeName& k) const {
      return std::hash<std::string>{}(k.name) ^ (static_cast<std::size_t>(k.scope) * 0x9E3779B97F4A7C15u);
    }
  };
  mutable std::unordered_map<ScopeName, int, ScopeNameHash> found_from;
  mutable std::vector<std::uint32_t> walk_marks;
  mutable std::uint32_t walk = 0;
};

struct CatalogOptions {
  bool private_members = false;  // --private: every visibility gets topics
};

/// Items for every unit and declaration; doc comments are read here, and
/// their unknown tags reported.
Catalog BuildCatalog(const std::vector<pascal::Unit>& units, const CatalogOptions& options,
                     std::vector<pascal::Report>& reports, std::vector<std::uint32_t>& report_units);

/// The item `name` (possibly dotted) names, seen from `from`; -1 when none
/// is documented. Of overloads, the first declared.
int Resolve(const Catalog& catalog, const std::string& name, int from);

/// "class", "function" ... or "unit", "program", "library".
std::string KindOf(const Item& item);

}  // namespace unitdoc
