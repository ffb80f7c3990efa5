#include "compiler/index_list.h"

#include "common/text.h"

namespace {

std::string FoldKeyword(const std::string& keyword) {
  std::string folded = keyword;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return folded;
}

}  // namespace

int CompareKeywords(const std::string& a, const std::string& b) {
  return FoldKeyword(a).compare(FoldKeyword(b));
}

void InsertIndexEntry(IndexList& list, IndexEntry entry) {
  std::string key = FoldKeyword(entry.keyword);
  bool heads_list = !list.groups.empty() && list.groups.begin()->first == key;
  std::deque<IndexEntry>& group = list.groups[key];
  if (heads_list) {
    group.insert(group.begin() + 1, std::move(entry));
  } else {
    group.push_front(std::move(entry));
  }
  ++list.size;
}

std::vector<IndexEntry> IndexInOrder(const IndexList& list) {
  std::vector<IndexEntry> entries;
  entries.reserve(list.size);
  for (const auto& [key, group] : list.groups) {
    entries.insert(entries.end(), group.begin(), group.end());
  }
  return entries;
}
