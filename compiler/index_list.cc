/*
 * Copies index keywords into fixed-size blocks and keeps entries that refer to them by offset,
 * then orders the entries where they are. Insertion must follow reading order, because the offsets
 * and the heads_group flag carry that order into the final sort.
 */
#include "compiler/index_list.h"

#include <algorithm>
#include <cstdint>

#include "common/keyword_order.h"

IndexEntry StoreKeyword(KeywordStore& store, std::int16_t label, std::string_view keyword) {
  std::uint32_t length = static_cast<std::uint32_t>(keyword.size());
  std::uint32_t place = std::max<std::uint32_t>(length, 1);
  std::uint32_t block_end = static_cast<std::uint32_t>(store.blocks.size()) * kKeywordBlock;
  // A keyword never straddles two blocks, so one pointer and a length can view it.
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
  // A keyword equal to the smallest so far becomes a head too. The empty test comes first because
  // there is no entry to compare with yet.
  bool heads = list.entries.empty() || CompareKeywords(keyword, Keyword(list.keywords, list.entries[list.smallest])) <= 0;
  if (heads) list.smallest = static_cast<std::uint32_t>(list.entries.size());
  list.entries.push_back(StoreKeyword(list.keywords, label, keyword));
  list.entries.back().heads_group = heads;
}

void PutIndexInOrder(IndexList& list) {
  const KeywordStore& keywords = list.keywords;
  // Offsets only grow, so the lower keyword_at was read earlier.
  PutInIndexOrder(
      list.entries.begin(), list.entries.end(),
      [&](const IndexEntry& a, const IndexEntry& b) { return CompareKeywords(Keyword(keywords, a), Keyword(keywords, b)); },
      [](const IndexEntry& a, const IndexEntry& b) { return a.keyword_at < b.keyword_at; },
      [](const IndexEntry& e) { return e.heads_group; });
}
