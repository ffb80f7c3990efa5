#include "unitdoc/catalog.h"

#include <algorithm>
#include <functional>
#include <set>

#include "pascal/lexer.h"

namespace unitdoc {

namespace {

using pascal::Decl;
using pascal::DeclKind;

std::string LowerName(const std::string& name) { return pascal::Lower(name); }

bool Visible(const Decl& decl, const CatalogOptions& options) {
  return options.private_members || pascal::IsPublicVisibility(decl.visibility);
}

struct Builder {
  Catalog& catalog;
  const CatalogOptions& options;
  std::vector<pascal::Report>& reports;
  std::vector<std::uint32_t>& report_units;
  std::uint32_t unit_index = 0;

  int Add(Item item) {
    catalog.items.push_back(std::move(item));
    return static_cast<int>(catalog.items.size()) - 1;
  }

  void ReadDocOf(int index, const std::string& class_name) {
    Item& item = catalog.items[static_cast<std::size_t>(index)];
    std::size_t before = reports.size();
    const std::vector<pascal::Comment>& comments = item.decl ? item.decl->comments : item.unit->comments;
    item.doc = pascal::ReadDoc(comments, item.name, class_name, reports);
    for (std::size_t i = before; i < reports.size(); ++i) report_units.push_back(unit_index);
  }

  // A declaration and its members; `scope` is where its name is declared.
  void AddDecl(const pascal::Unit& unit, const Decl& decl, int unit_item, int owner, int scope, bool shown_scope,
               const std::string& prefix) {
    Item item;
    item.unit = &unit;
    item.decl = &decl;
    item.unit_item = unit_item;
    item.owner = owner;
    item.name = decl.name;
    item.path = prefix.empty() ? decl.name : prefix + "." + decl.name;
    item.shown = shown_scope && Visible(decl, options) && !decl.forward && decl.kind != DeclKind::kEnumValue;
    int index = Add(std::move(item));
    const Item* owner_item = owner >= 0 ? &catalog.items[static_cast<std::size_t>(owner)] : nullptr;
    ReadDocOf(index, owner_item ? owner_item->name : decl.name);
    Item& added = catalog.items[static_cast<std::size_t>(index)];
    if (added.doc.exclude) added.shown = false;
    added.topic_item = added.shown ? index : -1;
    if (!decl.forward) catalog.scopes[scope].emplace(LowerName(decl.name), index);
    if (owner >= 0) catalog.items[static_cast<std::size_t>(owner)].members.push_back(index);
    bool shown = catalog.items[static_cast<std::size_t>(index)].shown;
    // A copy: adding the members moves the items.
    const std::string path = catalog.items[static_cast<std::size_t>(index)].path;
    for (const Decl& member : decl.members) {
      if (member.kind == DeclKind::kEnumValue) {
        // Enumeration values are names of the scope around their type.
        AddDecl(unit, member, unit_item, index, scope, shown, prefix.empty() ? decl.name : prefix + "." + decl.name);
        Item& value = catalog.items.back();
        value.topic_item = shown ? index : -1;
      } else {
        AddDecl(unit, member, unit_item, index, index, shown, path);
      }
    }
  }
};

// A unit marked @exclude and its items get no topics; what would have had
// one stays known to the lookup.
void Exclude(Catalog& catalog, std::size_t unit_item) {
  for (std::size_t i = unit_item; i < catalog.items.size(); ++i) {
    Item& item = catalog.items[i];
    item.excluded = item.topic_item >= 0;
    item.shown = false;
    item.topic_item = -1;
  }
}

void ResolveAncestors(Catalog& catalog) {
  for (std::size_t i = 0; i < catalog.items.size(); ++i) {
    Item& item = catalog.items[i];
    if (!item.decl) continue;
    for (const std::string& name : item.decl->ancestors) {
      int found = Resolve(catalog, name, item.owner >= 0 ? item.owner : item.unit_item);
      if (found >= 0 && found != static_cast<int>(i)) item.ancestors.push_back(found);
    }
    // What is found from a scope may change with its classes' ancestors.
    if (!item.ancestors.empty()) catalog.found_from.clear();
  }
}

// The scopes one lookup has been through are marked with its number, so
// that each is searched once however many classes lead to it (units with
// many same-named classes nested in each other make long walks).
struct Seen {
  const Catalog& catalog;
  explicit Seen(const Catalog& c) : catalog(c) {
    if (++catalog.walk == 0) {  // the numbers wrapped: old marks could match
      catalog.walk_marks.assign(catalog.walk_marks.size(), 0);
      catalog.walk = 1;
    }
    catalog.walk_marks.resize(catalog.items.size(), 0);
  }
  // False when `scope` was seen in this lookup before.
  bool First(int scope) const {
    std::uint32_t& mark = catalog.walk_marks[static_cast<std::size_t>(scope)];
    if (mark == catalog.walk) return false;
    mark = catalog.walk;
    return true;
  }
};

// The first item named `key` in `scope` (a class with its ancestors).
int FindInScope(const Catalog& catalog, int scope, const std::string& key, const Seen& seen) {
  if (scope < 0 || !seen.First(scope)) return -1;
  auto names = catalog.scopes.find(scope);
  if (names != catalog.scopes.end()) {
    auto [first, last] = names->second.equal_range(key);
    for (auto it = first; it != last; ++it) {
      const Item& item = catalog.items[static_cast<std::size_t>(it->second)];
      if (item.topic_item >= 0 || item.excluded) return it->second;
    }
  }
  for (int ancestor : catalog.items[static_cast<std::size_t>(scope)].ancestors) {
    int found = FindInScope(catalog, ancestor, key, seen);
    if (found >= 0) return found;
  }
  return -1;
}

// The item `key` names seen from `from`: its scope, the scopes around it up
// to the unit's, then the units the unit uses, the last one first.
// Remembered per scope and name, for the scopes around are the same for
// every member of a class.
int FindSimple(const Catalog& catalog, const std::string& key, int from) {
  if (from < 0) return -1;
  auto [memo, fresh] = catalog.found_from.try_emplace({from, key}, -1);
  int& result = memo->second;  // stays where it is while the lookups below add theirs
  if (!fresh) return result;
  const Item& item = catalog.items[static_cast<std::size_t>(from)];
  int found = FindInScope(catalog, from, key, Seen(catalog));
  if (found < 0 && item.decl) found = FindSimple(catalog, key, item.owner >= 0 ? item.owner : item.unit_item);
  for (auto u = item.used_units.rbegin(); found < 0 && !item.decl && u != item.used_units.rend(); ++u) {
    found = FindInScope(catalog, *u, key, Seen(catalog));
  }
  return result = found;
}

}  // namespace

int Resolve(const Catalog& catalog, const std::string& name, int from) {
  if (name.empty()) return -1;
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    std::string key = LowerName(name);
    int found = FindSimple(catalog, key, from);
    if (found < 0) {
      auto u = catalog.unit_by_name.find(key);
      if (u != catalog.unit_by_name.end()) return u->second;
    }
    return found;
  }
  // A dotted name: its first part as a unit or an item in scope, then members.
  std::string head = name.substr(0, dot);
  std::string rest = name.substr(dot + 1);
  int scope = -1;
  auto u = catalog.unit_by_name.find(LowerName(head));
  if (u != catalog.unit_by_name.end()) {
    scope = u->second;
  } else {
    scope = FindSimple(catalog, LowerName(head), from);
  }
  // A unit with dots in its name (Castle.Foo.Bar) is tried whole first.
  for (std::size_t d = name.rfind('.'); d != std::string::npos && d > 0; d = name.rfind('.', d - 1)) {
    auto whole = catalog.unit_by_name.find(LowerName(name.substr(0, d)));
    if (whole != catalog.unit_by_name.end() && whole->first.size() > head.size()) {
      scope = whole->second;
      rest = name.substr(d + 1);
      break;
    }
    if (d == 0) break;
  }
  while (scope >= 0 && !rest.empty()) {
    std::size_t next = rest.find('.');
    std::string part = rest.substr(0, next);
    scope = FindInScope(catalog, scope, LowerName(part), Seen(catalog));
    rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
  }
  return scope;
}

std::string KindOf(const Item& item) {
  if (!item.decl) {
    switch (item.unit->kind) {
      case pascal::UnitKind::kUnit: return "unit";
      case pascal::UnitKind::kProgram: return "program";
      case pascal::UnitKind::kLibrary: return "library";
    }
  }
  std::string kind = pascal::KindWord(item.decl->kind);
  if (item.decl->class_member && (item.decl->kind == DeclKind::kProcedure || item.decl->kind == DeclKind::kFunction ||
                                  item.decl->kind == DeclKind::kProperty || item.decl->kind == DeclKind::kField)) {
    kind = "class " + kind;
  }
  return kind;
}

Catalog BuildCatalog(const std::vector<pascal::Unit>& units, const CatalogOptions& options,
                     std::vector<pascal::Report>& reports, std::vector<std::uint32_t>& report_units) {
  Catalog catalog;
  Builder b{catalog, options, reports, report_units};
  for (std::size_t u = 0; u < units.size(); ++u) {
    const pascal::Unit& unit = units[u];
    b.unit_index = static_cast<std::uint32_t>(u);
    Item item;
    item.unit = &unit;
    item.name = unit.name;
    item.path = unit.name;
    item.shown = true;
    int index = b.Add(std::move(item));
    catalog.items[static_cast<std::size_t>(index)].unit_item = index;
    catalog.items[static_cast<std::size_t>(index)].topic_item = index;
    b.ReadDocOf(index, "");
    catalog.units.push_back(index);
    catalog.unit_by_name.emplace(LowerName(unit.name), index);
    for (const Decl& decl : unit.decls) b.AddDecl(unit, decl, index, -1, index, true, "");
    if (catalog.items[static_cast<std::size_t>(index)].doc.exclude) Exclude(catalog, static_cast<std::size_t>(index));
  }
  for (std::size_t i = 0; i < catalog.items.size(); ++i) {
    Item& item = catalog.items[i];
    if (item.decl && item.owner < 0) catalog.items[static_cast<std::size_t>(item.unit_item)].members.push_back(static_cast<int>(i));
  }
  // Every lookup walks the unit's uses list: found once here, by name.
  for (int index : catalog.units) {
    Item& item = catalog.items[static_cast<std::size_t>(index)];
    for (const std::string& name : item.unit->uses) {
      auto u = catalog.unit_by_name.find(LowerName(name));
      if (u != catalog.unit_by_name.end()) item.used_units.push_back(u->second);
    }
  }
  ResolveAncestors(catalog);
  return catalog;
}

}  // namespace unitdoc
