#include "compiler/index_list.h"

#include <algorithm>
#include <cstdint>

#include "common/keyword_order.h"

IndexEntry StoreKeyword(KeywordStore& store, std::int16_t label, std::string_view keyword) {
  std::uint32_t length = static_cast<std::uint32_t>(keyword.size());
  std::uint32_t place = std::max<std::uint32_t>(length, 1);
  std::uint32_t block_end = static_cast<std::uint32_t>(store.blocks.size()) * kKeywordBlock;
  if (store.size + place > block_end) {
    store.size = block_end;  // the rest of the last block stays unused
    store.blocks.emplace_back(kKeywordBlock);
  }
  char* at = store.blocks[store.size / kKeywordBlock].data() + store.size % kKeywordBlock;
  std::copy(keyword.begin(), keyword.end(), at);
  IndexEntry entry;
  entry.keyword_at = store.size;
  entry.keyword_length = static_cast<std::uint8_t>(length);
  entry.label = label;
  store.size += place;
  return entry;
}

void InsertIndexEntry(IndexList& list, std::int16_t label, std::string_view keyword) {
  bool heads = list.entries.empty() || CompareKeywords(keyword, Keyword(list.keywords, list.entries[list.smallest])) <= 0;
  if (heads) list.smallest = static_cast<std::uint32_t>(list.entries.size());
  list.entries.push_back(StoreKeyword(list.keywords, label, keyword));
  list.entries.back().heads_group = heads;
}

namespace {

using Entries = std::deque<IndexEntry>;

// One group of equal keywords, in reading order: those read while the
// group headed the list (always the first ones) and the rest. The walk
// leaves the rest in front, latest first, then the group's first entry,
// then the other heads, latest first.
void ArrangeGroup(Entries::iterator first, Entries::iterator last) {
  Entries::iterator rest = std::find_if(first, last, [](const IndexEntry& e) { return !e.heads_group; });
  if (rest != first) std::reverse(first + 1, rest);
  std::rotate(first, rest, last);
  std::reverse(first, first + (last - rest));
}

}  // namespace

void PutIndexInOrder(IndexList& list) {
  const KeywordStore& keywords = list.keywords;
  // By keyword, then by reading order: the entries themselves are sorted.
  auto before = [&](const IndexEntry& a, const IndexEntry& b) {
    int by_keyword = CompareKeywords(Keyword(keywords, a), Keyword(keywords, b));
    return by_keyword != 0 ? by_keyword < 0 : a.keyword_at < b.keyword_at;
  };
  Entries& entries = list.entries;
  // An index section written by Tessik is in order already.
  if (!std::is_sorted(entries.begin(), entries.end(), before)) std::sort(entries.begin(), entries.end(), before);
  for (auto group = entries.begin(); group != entries.end();) {
    std::string_view keyword = Keyword(keywords, *group);
    auto end = std::find_if(group + 1, entries.end(), [&](const IndexEntry& e) {
      return CompareKeywords(Keyword(keywords, e), keyword) != 0;
    });
    ArrangeGroup(group, end);
    group = end;
  }
}
