// The index list: entries kept in reading order, each with the one fact
// that its place among equal keywords needs, and put in index order
// (common/keyword_order.h) once the section has been read.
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
