// The sorted listing of titles.
//
// The order is the one a walk from the head gives: a new title goes directly
// behind the last node whose title (after Upper) is smaller; when the first
// node's title is greater it becomes the first node, and when it is equal the
// new node goes directly behind the first node. So a title equal to others
// goes in front of them, except in the run that starts the listing, where it
// goes behind the run's first node. The run index keeps each insertion to a
// lookup in a balanced tree.
#include <cstring>
#include <iterator>

#include "common/text.h"
#include "indexgen/index_generator.h"

namespace {

// The title before its first two blanks in a row (keeping one blank), at
// most 39 columns, filled with blanks to 39.
void FitTitle(Text& line) {
  int two_blanks = FindText("  ", line.View());
  if (two_blanks > 0) line = SubText(line.View(), 1, static_cast<std::int16_t>(two_blanks));
  if (line.length > kEntryWidth) line.length = kEntryWidth;
  while (line.length < kEntryWidth) line.bytes[line.length++] = ' ';
}

EntryKey KeyOf(const Text& upper_title) {
  EntryKey key;
  std::memcpy(key.data(), upper_title.bytes, kEntryWidth);
  return key;
}

PList TakeNode(Listing& list, const Text& title, std::uint16_t num) {
  TList node;
  std::memcpy(node.Entry.data(), title.bytes, kEntryWidth);
  node.Num = num;
  list.nodes.push_back(node);
  return static_cast<PList>(list.nodes.size() - 1);
}

void LinkBehind(Listing& list, PList before, PList node) {
  list.nodes[node].Next = list.nodes[before].Next;
  list.nodes[before].Next = node;
}

void LinkIntoListing(Listing& list, PList node, const Text& upper_title) {
  auto [run, added] = list.last_of_run.try_emplace(KeyOf(upper_title), node);
  if (run == list.last_of_run.begin()) {
    if (added) {
      // Smaller than every title: the new first node.
      list.nodes[node].Next = list.first;
      list.first = node;
      return;
    }
    // Equal to the first node: directly behind it.
    if (run->second == list.first) run->second = node;
    LinkBehind(list, list.first, node);
    return;
  }
  // Behind the last node of the run of the next smaller title.
  LinkBehind(list, std::prev(run)->second, node);
}

}  // namespace

bool EntryKeyLess::operator()(const EntryKey& a, const EntryKey& b) const {
  std::string_view left(reinterpret_cast<const char*>(a.data()), a.size());
  std::string_view right(reinterpret_cast<const char*>(b.data()), b.size());
  return CompareText(left, right) < 0;
}

std::string_view EntryView(const TList& node) {
  return {reinterpret_cast<const char*>(node.Entry.data()), node.Entry.size()};
}

void InsertItem(IndexRun& run) {
  FitTitle(run.line);
  Listing& list = run.list;
  PList node = TakeNode(list, run.line, run.num);
  if (list.first == kNoNode) {
    list.first = node;
    list.last_of_run.try_emplace(KeyOf(Upper(run.line.View())), node);
    return;
  }
  run.line = Upper(run.line.View());
  LinkIntoListing(list, node, run.line);
}
