/*
 * Turns the catalog into the help file's topics: a cover, then one topic per shown unit and per
 * shown declaration in it, except the values of a type, which are described in the type's topic.
 * BuildTopics works in two passes. AddTopics first gives each topic its number, title and
 * keywords; Builder then writes the lines, so a link can lead to a topic whose text comes later. A
 * topic's number is its index in topics.list, and topic_of_item maps catalog items to it, with -1
 * for items that have none.
 */
#include "unitdoc/topics.h"

#include <set>

#include "pascal/decl_text.h"

namespace unitdoc {

namespace {

using pascal::DeclKind;
using pascal::DocRunKind;
using pascal::DocText;

// The writing half of the work. BuildTopics sets `current` before each topic, and Cover, UnitTopic
// and ItemTopic set `scope` before they write names; Lines and the link lookups depend on both.
struct Builder {
  const Catalog& catalog;
  Topics& topics;
  int current = -1;  // the topic being written
  int scope = -1;    // the item whose names are in scope

  const Item& ItemAt(int i) const { return catalog.items[static_cast<std::size_t>(i)]; }

  // The topic a name leads to from here, or -1 (none, or this topic itself).
  int TargetOf(const std::string& name) const {
    // The lookup takes two steps: the name gives an item, and that item's topic_item gives the
    // item whose topic describes it. An item without a topic of its own can thus still be a link's
    // target.
    int item = Resolve(catalog, name, scope);
    if (item < 0) return -1;
    int topic_item = ItemAt(item).topic_item;
    if (topic_item < 0) return -1;
    int topic = topics.topic_of_item[static_cast<std::size_t>(topic_item)];
    return topic == current ? -1 : topic;
  }
  // Like TargetOf, but for an item already found; -1 is accepted and stays -1, so callers can pass
  // on a failed lookup.
  int TopicOf(int item) const {
    if (item < 0) return -1;
    int topic_item = ItemAt(item).topic_item;
    int topic = topic_item < 0 ? -1 : topics.topic_of_item[static_cast<std::size_t>(topic_item)];
    return topic == current ? -1 : topic;
  }

  // The reference, which each Wrapper also holds, stays valid because topics.list no longer grows
  // once Builder is at work.
  std::vector<Line>& Lines() { return topics.list[static_cast<std::size_t>(current)].lines; }
  void Blank() {
    // Nothing is added at the top of a topic or after an empty line, so sections can ask for a
    // blank line without knowing what came before.
    if (!Lines().empty() && !Lines().back().spans.empty()) Lines().push_back({});
  }
  void Heading(const std::string& text) {
    Blank();
    Lines().push_back(Line{{{text, -1}}});
  }

  void Declaration(const std::vector<pascal::DeclRun>& runs) {
    Wrapper w{Lines(), 2, 6};
    for (const pascal::DeclRun& run : runs) {
      std::string text = ToHelpText(run.text);
      if (run.name && !run.declared) {
        // The name is looked up as it stands in the source and converted just for display. It is
        // glued to its neighbours, as the blanks of a declaration are part of its text runs.
        w.Piece(text, TargetOf(run.text), false);
      } else {
        w.Text(text);
      }
    }
    w.Flush();
  }

  void Doc(const DocText& text, std::size_t indent, std::size_t hang) {
    Wrapper w{Lines(), indent, hang};
    DocInto(w, text);
    w.Flush();
  }

  // The runs of a text into `w`, which keeps its indents between lists.
  void DocInto(Wrapper& w, const DocText& text) {
    // The caller's indents are remembered because list items change those of `w`. A paragraph
    // break brings them back, which is also what ends a list.
    std::size_t indent = w.indent, hang = w.hang;
    for (const pascal::DocRun& run : text) {
      switch (run.kind) {
        case DocRunKind::kText:
          w.Text(ToHelpText(run.text));
          break;
        case DocRunKind::kLink:
          w.Piece(ToHelpText(run.text), TargetOf(run.target), false);
          break;
        case DocRunKind::kLineBreak:
          w.Flush();
          // Text after a forced break lines up with the wrapped lines, so within a list item it
          // stays under the item's text.
          w.indent = w.hang;
          break;
        case DocRunKind::kParagraph:
          w.Flush();
          Blank();
          w.indent = indent;
          w.hang = hang;
          break;
        case DocRunKind::kPreformatted:
          // Preformatted adds its lines directly, past the wrapper, so the text gathered so far
          // has to be written first to keep the order.
          w.Flush();
          Preformatted(Lines(), run.text, hang + 2);
          w.indent = hang;
          break;
        case DocRunKind::kListItem:
          w.Flush();
          w.indent = hang + 2;
          // The hanging indent is where the text after the marker begins: with hang 0 and the
          // marker "1.", the marker stands at column 2 and wrapped lines at 5. Both values come
          // from the remembered hang, not from w.hang, so successive items don't creep to the
          // right.
          w.hang = hang + 2 + run.text.size() + 1;
          w.Text(run.text + " ");
          break;
      }
    }
  }

  // The first sentence, for a list of items: one line after the name.
  static std::string Summary(const pascal::Doc& doc, std::size_t room) {
    // An abstract wins over the description. The conversion has already made blanks of line breaks
    // and tabs, so the loop below has just runs of blanks to collapse.
    std::string text = ToHelpText(pascal::DocPlainText(doc.abstract.empty() ? doc.description : doc.abstract));
    std::string collapsed;
    for (char c : text) {
      if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
      collapsed += c;
    }
    std::size_t end = collapsed.find(". ");
    if (end != std::string::npos) collapsed.resize(end + 1);
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // The dots count as part of the room: with room 10, seven characters and "..." remain. A room
    // of 3 or less gives no summary when the text doesn't fit.
    if (collapsed.size() > room) collapsed = room > 3 ? collapsed.substr(0, room - 3) + "..." : std::string();
    return collapsed;
  }

  void ItemList(const std::vector<int>& items) {
    std::size_t widest = 0;
    for (int i : items) widest = std::max(widest, ToHelpText(ItemAt(i).name).size());
    // The cap keeps one long name from pushing all summaries to the right; a longer name has its
    // summary two blanks after it.
    widest = std::min<std::size_t>(widest, 30);
    for (int i : items) {
      const Item& item = ItemAt(i);
      std::string name = ToHelpText(item.name).substr(0, kWindowWidth - 8);  // a name wider than the window is cut
      Line line{{{"  ", -1}, {name, TopicOf(i)}}};
      std::size_t column = 2 + name.size();
      // The test guards the subtraction, which is unsigned and would wrap. With widest 10 and a
      // name of 4, the room is 77 - 12 - 2 = 63; the padding of 8 puts the summary at column 14,
      // and 14 + 63 fills the window exactly.
      std::string summary = Summary(item.doc, kWindowWidth > column + 2 + (widest + 2 - std::min(widest, name.size())) ? kWindowWidth - std::max(column, widest + 2) - 2 : 0);
      if (!summary.empty()) {
        std::size_t pad = name.size() < widest ? widest - name.size() + 2 : 2;
        line.spans.push_back({std::string(pad, ' ') + summary, -1});
      }
      Lines().push_back(std::move(line));
    }
  }

  // Members or a unit's items grouped by kind, each group under a heading.
  void Groups(const std::vector<int>& members, bool of_unit) {
    // The tables fix the order of the headings, and members keep their own order within a group. A
    // kind that is in no group of the table used is left out of the list, so a new DeclKind needs
    // a place here.
    struct Group {
      const char* heading;
      std::vector<DeclKind> kinds;
    };
    static const std::vector<Group> kUnitGroups = {
        {"Classes", {DeclKind::kClass}},
        {"Interfaces", {DeclKind::kInterface}},
        {"Objects", {DeclKind::kObject}},
        {"Records", {DeclKind::kRecord}},
        {"Helpers", {DeclKind::kHelper}},
        {"Types", {DeclKind::kType}},
        {"Constants", {DeclKind::kConstant}},
        {"Resource strings", {DeclKind::kResourceString}},
        {"Variables", {DeclKind::kVariable, DeclKind::kThreadVariable}},
        {"Procedures and functions", {DeclKind::kProcedure, DeclKind::kFunction, DeclKind::kOperator}},
    };
    static const std::vector<Group> kMemberGroups = {
        {"Fields", {DeclKind::kField, DeclKind::kVariable}},
        {"Methods", {DeclKind::kConstructor, DeclKind::kDestructor, DeclKind::kProcedure, DeclKind::kFunction, DeclKind::kOperator}},
        {"Properties", {DeclKind::kProperty}},
        {"Constants", {DeclKind::kConstant}},
        {"Nested types", {DeclKind::kClass, DeclKind::kInterface, DeclKind::kObject, DeclKind::kRecord, DeclKind::kHelper, DeclKind::kType}},
    };
    for (const Group& group : of_unit ? kUnitGroups : kMemberGroups) {
      std::vector<int> in_group;
      for (int m : members) {
        const Item& item = ItemAt(m);
        if (!item.shown || !item.decl) continue;
        for (DeclKind k : group.kinds) {
          if (item.decl->kind == k) in_group.push_back(m);
        }
      }
      if (in_group.empty()) continue;
      Heading(group.heading);
      ItemList(in_group);
    }
  }

  void Entries(const char* heading, const std::vector<pascal::DocEntry>& entries, bool names_link) {
    if (entries.empty()) return;
    Heading(heading);
    for (const pascal::DocEntry& entry : entries) {
      Wrapper w{Lines(), 2, 6};
      // The entry's name and text share one wrapper, so the text follows on the same line.
      // Parameter names are passed without a link, as they are no items to look up.
      w.Piece(ToHelpText(entry.name), names_link ? TargetOf(entry.name) : -1, false);
      w.Text(" ");
      DocInto(w, entry.text);
      w.Flush();
    }
  }

  void Ancestors(const Item& item) {
    if (item.decl->ancestors.empty()) return;
    Heading("Ancestors");
    Wrapper w{Lines(), 2, 4};
    std::set<int> seen;
    int parent = item.ancestors.empty() ? -1 : item.ancestors.front();
    w.Piece(ToHelpText(item.decl->ancestors.front()), TopicOf(parent), false);
    // Follows the first ancestor upwards. For C from B from A, "B" is already placed, the first
    // round adds "> A", and the next stops as A declares no ancestor. An ancestor that isn't in
    // the catalog is named without a link and ends the chain; `seen` ends it if the declarations
    // form a circle.
    while (parent >= 0 && seen.insert(parent).second) {
      const Item& p = ItemAt(parent);
      if (!p.decl || p.decl->ancestors.empty()) break;
      int next = p.ancestors.empty() ? -1 : p.ancestors.front();
      if (next >= 0 && ItemAt(next).decl && ItemAt(next).decl->ancestors.empty() && next != parent &&
          ItemAt(next).name != p.decl->ancestors.front()) next = -1;
      w.Text(" >");
      w.Piece(ToHelpText(p.decl->ancestors.front()), TopicOf(next), true);
      parent = next;
    }
    w.Flush();
    if (item.decl->ancestors.size() > 1) {
      Heading("Interfaces");
      Wrapper iw{Lines(), 2, 4};
      for (std::size_t i = 1; i < item.decl->ancestors.size(); ++i) {
        if (i > 1) iw.Text(",");
        // These names are looked up from outside the item, in its owner or unit, since its own
        // members are not in scope where its ancestors are written.
        int found = Resolve(catalog, item.decl->ancestors[i], item.owner >= 0 ? item.owner : item.unit_item);
        iw.Piece(ToHelpText(item.decl->ancestors[i]), TopicOf(found), i > 1);
      }
      iw.Flush();
    }
  }

  void Place(const Item& item) {
    Wrapper w{Lines(), 0, 2};
    w.Text("Unit:");
    w.Piece(ToHelpText(ItemAt(item.unit_item).name), TopicOf(item.unit_item), true);
    if (item.owner >= 0) {
      w.Text("  " + std::string(pascal::KindWord(ItemAt(item.owner).decl->kind)) + ":");
      w.Piece(ToHelpText(ItemAt(item.owner).path), TopicOf(item.owner), true);
    }
    // Public is taken as the normal case and not mentioned.
    if (item.decl->visibility != pascal::Visibility::kPublic) w.Text("  (" + std::string(pascal::VisibilityWord(item.decl->visibility)) + ")");
    w.Flush();
  }

  void ItemTopic(int index) {
    const Item& item = ItemAt(index);
    // Must come before the declaration and the texts, whose links are looked up from here. A type
    // with members looks among its own names, a method or field in its owner, and anything else in
    // the unit.
    scope = item.decl && HasMembers(item.decl->kind) ? index : (item.owner >= 0 ? item.owner : item.unit_item);
    Place(item);
    Blank();
    Declaration(item.decl->text);
    if (!item.doc.abstract.empty()) {
      Blank();
      Doc(item.doc.abstract, 0, 0);
    }
    if (!item.doc.description.empty()) {
      Blank();
      Doc(item.doc.description, 0, 0);
    }
    Entries("Parameters", item.doc.params, false);
    if (!item.doc.returns.empty()) {
      Heading("Returns");
      Doc(item.doc.returns, 2, 2);
    }
    Entries("Raises", item.doc.raises, true);
    Entries("See also", item.doc.see_also, true);
    // The mark can come from the declaration or from the doc comment. Either is enough for the
    // heading, and when both have a text, both are shown.
    if (item.decl->is_deprecated || item.doc.is_deprecated) {
      Heading("Deprecated");
      if (!item.decl->deprecated.empty()) Doc({{DocRunKind::kText, item.decl->deprecated, {}}}, 2, 2);
      if (!item.doc.deprecated.empty()) Doc(item.doc.deprecated, 2, 2);
    }
    for (const pascal::DocEntry& note : item.doc.notes) {
      Heading(ToHelpText(note.name));
      Doc(note.text, 2, 2);
    }
    if (!item.decl->hints.empty()) {
      std::string hints;
      for (const std::string& h : item.decl->hints) hints += (hints.empty() ? "" : ", ") + h;
      Heading("Hints");
      Lines().push_back(Line{{{"  " + hints, -1}}});
    }
    if (HasMembers(item.decl->kind)) {
      Ancestors(item);
      Groups(item.members, false);
    }
    // For this kind the members are values without topics, so their declarations and descriptions
    // are written out here.
    if (item.decl->kind == DeclKind::kType && !item.members.empty()) {
      Heading("Values");
      for (int v : item.members) {
        const Item& value = ItemAt(v);
        Wrapper w{Lines(), 2, 6};
        w.Text(ToHelpText(pascal::PlainText(value.decl->text)));
        w.Flush();
        if (!value.doc.description.empty()) Doc(value.doc.description, 6, 6);
      }
    }
  }

  void UnitTopic(int index) {
    const Item& item = ItemAt(index);
    scope = index;
    if (!item.doc.description.empty()) Doc(item.doc.description, 0, 0);
    if (!item.unit->uses.empty()) {
      Heading("Uses");
      Wrapper w{Lines(), 2, 2};
      for (std::size_t i = 0; i < item.unit->uses.size(); ++i) {
        // Pascal names ignore case, so the lookup is by the lowercased name. A used unit that is
        // not in the catalog is shown as plain text.
        auto found = catalog.unit_by_name.find(pascal::Lower(item.unit->uses[i]));
        int target = found == catalog.unit_by_name.end() ? -1 : TopicOf(found->second);
        w.Piece(ToHelpText(item.unit->uses[i]), target, i > 0);
        // The comma is glued to the name before it, so it can't begin a line.
        if (i + 1 < item.unit->uses.size()) w.Piece(",", -1, false);
      }
      w.Flush();
    }
    Groups(item.members, true);
    Blank();
    // This link uses the cover's fixed number, which holds as long as BuildTopics adds the cover
    // first.
    Lines().push_back(Line{{{"All units: ", -1}, {"Contents", kCoverTopic}}});
  }

  void Cover() {
    scope = -1;
    Lines().push_back(Line{{{"The units documented here:", -1}}});
    Blank();
    std::vector<int> shown;
    for (int unit : catalog.units) {
      if (ItemAt(unit).shown) shown.push_back(unit);
    }
    ItemList(shown);
  }
};

// The compiler keeps 160 bytes of an index line, the label included, and
// stores no more than 38 characters of a keyword anyway.
constexpr std::size_t kMaxKeyword = 120;

void AddKeyword(Topic& topic, const std::string& keyword) {
  std::string k = ToHelpText(keyword).substr(0, kMaxKeyword);
  // A keyword with a blank is dropped, not shortened. Duplicates are compared after conversion and
  // cutting, so two long names that agree in their first 120 characters count as one.
  if (k.empty() || k.find(' ') != std::string::npos) return;
  for (const std::string& have : topic.keywords) {
    if (have == k) return;
  }
  topic.keywords.push_back(k);
}

void AddTopics(const Catalog& catalog, Topics& topics, int item_index) {
  const Item& item = catalog.items[static_cast<std::size_t>(item_index)];
  // A hidden item takes its members with it. Their topic_of_item stays -1, which makes links to
  // them plain text.
  if (!item.shown) return;
  Topic topic;
  topic.item = item_index;
  topic.unit = item.unit_item;
  topic.title = TitleOf(ToHelpText(item.path), KindOf(item));
  const Item& unit = catalog.items[static_cast<std::size_t>(item.unit_item)];
  if (item.decl) {
    AddKeyword(topic, item.name);
    // A method Add of TList in unit Lists is found as "Add" and "TList.Add", and TList itself as
    // "TList" and "Lists.TList".
    AddKeyword(topic, item.owner >= 0 ? catalog.items[static_cast<std::size_t>(item.owner)].name + "." + item.name
                                      : unit.name + "." + item.name);
    if (item.decl->kind == DeclKind::kType) {
      // Values have no topic of their own, so their names lead to the type's: clRed of TColor adds
      // "clRed" and "TColor.clRed".
      for (int v : item.members) {
        AddKeyword(topic, catalog.items[static_cast<std::size_t>(v)].name);
        AddKeyword(topic, item.name + "." + catalog.items[static_cast<std::size_t>(v)].name);
      }
    }
  } else {
    AddKeyword(topic, item.name);
  }
  // The number is the list's size before the topic is added, which is the index it then gets.
  // Members follow after it, so an owner comes before its members.
  topics.topic_of_item[static_cast<std::size_t>(item_index)] = static_cast<int>(topics.list.size());
  topics.list.push_back(std::move(topic));
  if (item.decl && item.decl->kind == DeclKind::kType) return;
  for (int member : item.members) AddTopics(catalog, topics, member);
}

}  // namespace

Topics BuildTopics(const Catalog& catalog) {
  Topics topics;
  // Has to be filled before AddTopics, which writes to it by index; items that get no topic keep
  // the -1.
  topics.topic_of_item.assign(catalog.items.size(), -1);
  Topic cover;
  cover.title = "Units";
  cover.keywords = {"Units"};
  topics.list.push_back(std::move(cover));
  for (int unit : catalog.units) AddTopics(catalog, topics, unit);
  Builder b{catalog, topics};
  for (std::size_t t = 0; t < topics.list.size(); ++t) {
    b.current = static_cast<int>(t);
    int item = topics.list[t].item;
    // The cover belongs to no item, and an item without a declaration is a unit. ItemTopic uses
    // item.decl without a test and relies on this choice.
    if (item < 0) {
      b.Cover();
    } else if (!catalog.items[static_cast<std::size_t>(item)].decl) {
      b.UnitTopic(item);
    } else {
      b.ItemTopic(item);
    }
  }
  return topics;
}

}  // namespace unitdoc
