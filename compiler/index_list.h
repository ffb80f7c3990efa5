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

#include <deque>
#include <string>
#include <vector>

#include "compiler/compiler.h"

struct IndexList {
  std::deque<IndexEntry> entries;  // in reading order; no reallocation peaks
  std::vector<bool> heads_group;   // read while no smaller keyword was listed
  std::string smallest;            // the smallest keyword so far
};

void InsertIndexEntry(IndexList& list, IndexEntry entry);
/// The entries in list order, put there in place; the list is left empty.
std::deque<IndexEntry> TakeIndexInOrder(IndexList& list);
/// The entries in list order.
std::vector<IndexEntry> IndexInOrder(const IndexList& list);
/// The keyword comparison: negative, zero or positive.
int CompareKeywords(const std::string& a, const std::string& b);
