#include "compiler/index_list.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "common/text.h"

int CompareKeywords(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;  // most bytes before the first difference are the same
    int left = UpperByte(static_cast<unsigned char>(a[i]));
    int right = UpperByte(static_cast<unsigned char>(b[i]));
    if (left != right) return left - right;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

IndexEntry StoreKeyword(KeywordStore& store, std::int16_t label, std::string_view keyword) {
  std::uint32_t length = static_cast<std::uint32_t>(keyword.size());
  std::uint32_t block_end = static_cast<std::uint32_t>(store.blocks.size()) * kKeywordBlock;
  // A new block when the keyword does not fit, and when the last block is
  // full: even an empty keyword points into a block.
  if (store.size + length > block_end || store.size == block_end) {
    store.size = block_end;  // the rest of the last block stays unused
    store.blocks.emplace_back(kKeywordBlock);
  }
  char* at = store.blocks[store.size / kKeywordBlock].data() + store.size % kKeywordBlock;
  std::copy(keyword.begin(), keyword.end(), at);
  IndexEntry entry;
  entry.keyword_at = store.size;
  entry.keyword_length = static_cast<std::uint8_t>(length);
  entry.label = label;
  store.size += length;
  return entry;
}

void InsertIndexEntry(IndexList& list, std::int16_t label, std::string_view keyword) {
  bool heads = list.entries.empty() || CompareKeywords(keyword, Keyword(list.keywords, list.entries[list.smallest])) <= 0;
  if (heads) list.smallest = static_cast<std::uint32_t>(list.entries.size());
  list.heads_group.push_back(heads);
  list.entries.push_back(StoreKeyword(list.keywords, label, keyword));
}

namespace {

using Order = std::vector<std::uint32_t>;

std::string_view KeywordAt(const IndexList& list, std::uint32_t at) {
  return Keyword(list.keywords, list.entries[at]);
}

// Positions in reading order, sorted by keyword and then by reading order.
// Only the positions are sorted: four bytes an entry while it runs.
Order SortedByKeyword(const IndexList& list) {
  Order order(list.entries.size());
  std::iota(order.begin(), order.end(), 0u);
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    int by_keyword = CompareKeywords(KeywordAt(list, a), KeywordAt(list, b));
    return by_keyword != 0 ? by_keyword < 0 : a < b;
  };
  // An index section written by Tessik is in order already.
  if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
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
      return CompareKeywords(KeywordAt(list, at), KeywordAt(list, *group)) != 0;
    });
    ArrangeGroup(list, group, end);
    group = end;
  }
  return order;
}

}  // namespace

void PutIndexInOrder(IndexList& list) {
  Order order = ListOrder(list);
  // Entry `at` of the result is entry order[at] of the reading order: moved
  // along each cycle of the permutation, so no second copy is made.
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    IndexEntry moving = list.entries[start];
    std::uint32_t at = start;
    while (order[at] != start) {
      std::uint32_t from = order[at];
      list.entries[at] = list.entries[from];
      order[at] = at;
      at = from;
    }
    list.entries[at] = moving;
    order[at] = at;
  }
  list.heads_group = std::vector<bool>();
}
