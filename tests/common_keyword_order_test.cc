#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "common/keyword_order.h"

namespace {

// A source written with ReadingOrderForGroup must compile back to the same
// index: its equal keywords, read in that order, arrange into 0, 1, ...
TEST(KeywordOrder, ReadingOrderForGroupIsUndoneByTheArrangement) {
  for (bool heads_list : {false, true}) {
    for (std::size_t size = 0; size <= 7; ++size) {
      std::vector<std::size_t> group = ReadingOrderForGroup(size, heads_list);
      ArrangeEqualKeywords(group.begin(), group.end(), [&](std::size_t) { return heads_list; });
      std::vector<std::size_t> expected(size);
      std::iota(expected.begin(), expected.end(), 0);
      EXPECT_EQ(group, expected) << "size " << size << ", heads " << heads_list;
    }
  }
}

}  // namespace
