#include "compiler/index_list.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "common/text.h"

int CompareKeywords(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    int left = UpperByte(static_cast<unsigned char>(a[i]));
    int right = UpperByte(static_cast<unsigned char>(b[i]));
    if (left != right) return left - right;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void InsertIndexEntry(IndexList& list, IndexEntry entry) {
  bool heads = list.entries.empty() || CompareKeywords(entry.keyword, list.smallest) <= 0;
  if (heads) list.smallest = entry.keyword;
  list.heads_group.push_back(heads);
  list.entries.push_back(std::move(entry));
}

namespace {

using Order = std::vector<std::uint32_t>;

// The first eight folded bytes of a keyword as a number, a shorter
// keyword's missing bytes as 0: where two numbers differ they order as the
// keyword comparison does, and equal ones leave it to the comparison.
std::uint64_t FoldedPrefix(const std::string& keyword) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned byte = i < keyword.size() ? UpperByte(static_cast<unsigned char>(keyword[i])) : 0;
    prefix = prefix << 8 | byte;
  }
  return prefix;
}

// Positions in reading order, sorted by keyword and then by reading order.
Order SortedByKeyword(const IndexList& list) {
  Order order(list.entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::uint64_t> prefixes(order.size());
  for (std::uint32_t at : order) prefixes[at] = FoldedPrefix(list.entries[at].keyword);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (prefixes[a] != prefixes[b]) return prefixes[a] < prefixes[b];
    int by_keyword = CompareKeywords(list.entries[a].keyword, list.entries[b].keyword);
    return by_keyword != 0 ? by_keyword < 0 : a < b;
  });
  return order;
}

// One group of equal keywords, in reading order: those read while the
// group headed the list (always the first ones) and the rest. The walk
// leaves the rest in front, latest first, then the group's first entry,
// then the other heads, latest first.
void ArrangeGroup(const IndexList& list, Order::iterator first, Order::iterator last) {
  Order::iterator rest = std::find_if(first, last, [&](std::uint32_t at) { return !list.heads_group[at]; });
  if (rest != first) std::reverse(first + 1, rest);
  std::rotate(first, rest, last);
  std::reverse(first, first + (last - rest));
}

Order ListOrder(const IndexList& list) {
  Order order = SortedByKeyword(list);
  for (auto group = order.begin(); group != order.end();) {
    auto end = std::find_if(group + 1, order.end(), [&](std::uint32_t at) {
      return CompareKeywords(list.entries[at].keyword, list.entries[*group].keyword) != 0;
    });
    ArrangeGroup(list, group, end);
    group = end;
  }
  return order;
}

}  // namespace

std::deque<IndexEntry> TakeIndexInOrder(IndexList& list) {
  Order order = ListOrder(list);
  // Entry `at` of the result is entry order[at] of the reading order: moved
  // along each cycle of the permutation, so no second copy is made.
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    IndexEntry moving = std::move(list.entries[start]);
    std::uint32_t at = start;
    while (order[at] != start) {
      std::uint32_t from = order[at];
      list.entries[at] = std::move(list.entries[from]);
      order[at] = at;
      at = from;
    }
    list.entries[at] = std::move(moving);
    order[at] = at;
  }
  std::deque<IndexEntry> entries = std::move(list.entries);
  list = IndexList{};
  return entries;
}

std::vector<IndexEntry> IndexInOrder(const IndexList& list) {
  IndexList copy = list;
  std::deque<IndexEntry> entries = TakeIndexInOrder(copy);
  return std::vector<IndexEntry>(entries.begin(), entries.end());
}
