// The index list: entries kept sorted by keyword, compared with a to z
// folded to upper case, byte by byte, a prefix first.
//
// Where a new keyword equals keywords already listed, it goes in front of
// all of them, unless the first of them heads the whole list: then it goes
// directly behind that head. Entries are kept per group of equal keywords,
// so inserting costs a map lookup instead of a walk from the head, and the
// order comes out exactly as that walk would leave it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "compiler/compiler.h"

struct IndexList {
  std::map<std::string, std::deque<IndexEntry>> groups;  // by folded keyword
  std::size_t size = 0;
};

void InsertIndexEntry(IndexList& list, IndexEntry entry);
/// The entries in list order.
std::vector<IndexEntry> IndexInOrder(const IndexList& list);
/// The keyword comparison: negative, zero or positive.
int CompareKeywords(const std::string& a, const std::string& b);
