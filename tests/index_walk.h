// The index order written plainly, as it was first defined: each new item
// is linked in by a walk from the list's head. The compiler's index list,
// Tessik's listing and the source model are all checked against it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace index_walk {

// a-z folded to A-Z, bytes unsigned, a prefix first.
inline int Compare(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c); };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

/// Links `item` into `list`: in front of the head when the head's keyword
/// is greater, else behind the last item from the head on whose successor's
/// keyword is not smaller. `keyword(item)` gives an item's keyword.
template <class Item, class KeywordOf>
void Insert(std::vector<Item>& list, const Item& item, KeywordOf keyword) {
  if (list.empty()) {
    list.push_back(item);
  } else if (Compare(keyword(list[0]), keyword(item)) > 0) {
    list.insert(list.begin(), item);
  } else {
    std::size_t at = 0;
    while (at + 1 < list.size() && Compare(keyword(list[at + 1]), keyword(item)) < 0) ++at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at + 1), item);
  }
}

}  // namespace index_walk
