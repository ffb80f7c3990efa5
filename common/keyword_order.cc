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
