#include "common/keyword_order.h"

#include <algorithm>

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

std::vector<std::size_t> ReadingOrderForGroup(std::size_t size, bool heads_list) {
  std::vector<std::size_t> order;
  if (size == 0) return order;
  // Each later one goes in front of those read before it, so they are read
  // last first; a head stays in front and the rest go behind it.
  if (heads_list) order.push_back(0);
  for (std::size_t i = size; i-- > (heads_list ? 1u : 0u);) order.push_back(i);
  return order;
}
