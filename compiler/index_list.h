// The index list: entries kept sorted by keyword, compared with a to z
// folded to upper case, byte by byte, a prefix first.
//
// Where a new keyword equals keywords already listed, it goes in front of
// all of them, unless the first of them heads the whole list: then it goes
// directly behind that head. Which of the two happens depends only on
// whether a smaller keyword was inserted before it, so entries are kept in
// reading order with that one fact each, and put in list order once, at
// the end: the same order as the walk from the head, without the walk.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "common/keyword_order.h"
#include "compiler/compiler.h"

struct IndexList {
  std::deque<IndexEntry> entries;  // in reading order; no reallocation peaks
  KeywordStore keywords;
  std::uint32_t smallest = 0;      // the entry with the smallest keyword so far
};

/// Adds `keyword` (at most 255 bytes) to the store; the view stays valid.
/// Every keyword, even an empty one, gets a place of its own, so the place
/// tells the reading order.
IndexEntry StoreKeyword(KeywordStore& store, std::int16_t label, std::string_view keyword);
void InsertIndexEntry(IndexList& list, std::int16_t label, std::string_view keyword);
/// Puts the entries in list order, sorted where they are, with no memory
/// of its own; the keywords stay where they are. The list takes no further
/// entries.
void PutIndexInOrder(IndexList& list);
