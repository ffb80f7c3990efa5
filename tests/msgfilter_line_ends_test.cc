#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "msgfilter/line_ends.h"

namespace {

// The plain reading: every CR from `from` on, then `stop`.
std::vector<std::uint32_t> PlainEnds(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t stop) {
  std::vector<std::uint32_t> ends;
  for (std::size_t at = from; at < stop; ++at) {
    if (bytes[at] == '\r') ends.push_back(static_cast<std::uint32_t>(at));
  }
  ends.push_back(static_cast<std::uint32_t>(stop));
  return ends;
}

using Search = std::size_t (*)(std::vector<std::uint32_t>&, const unsigned char*, std::size_t, std::size_t);

std::vector<std::uint32_t> Listed(Search search, std::vector<std::uint32_t>& list,
                                  const std::vector<unsigned char>& bytes, std::size_t from, std::size_t stop) {
  std::size_t count = search(list, bytes.data(), from, stop);
  return std::vector<std::uint32_t>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
}

// The wide search where the processor has it, and the narrow one.
const Search kSearches[] = {ListLineEnds, ListLineEndsNarrow};

// Blocks from no CR at all to nothing but CRs, so that words hold none,
// one, two (what is written ahead) and more; every start and end within and
// across the 64-byte words. One list is reused, as the filter does, so that
// what an earlier block left in it must not show.
TEST(LineEnds, SameAsAPlainScan) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> list;
  for (double density : {0.0, 0.005, 0.02, 0.1, 0.5, 1.0}) {
    std::bernoulli_distribution is_cr(density);
    std::vector<unsigned char> bytes(700);
    for (unsigned char& byte : bytes) byte = is_cr(random) ? '\r' : static_cast<unsigned char>('a' + random() % 3);
    for (std::size_t from = 0; from < 140; from += 3) {
      for (std::size_t stop = from; stop <= bytes.size(); stop += 1 + stop % 17) {
        for (Search search : kSearches) {
          ASSERT_EQ(Listed(search, list, bytes, from, stop), PlainEnds(bytes, from, stop))
              << "density " << density << ", from " << from << ", stop " << stop
              << (search == ListLineEndsNarrow ? ", narrow" : "");
        }
      }
    }
  }
}

TEST(LineEnds, CrAtEveryWordEdge) {
  std::vector<unsigned char> bytes(256, 'x');
  for (std::size_t at : {0, 1, 62, 63, 64, 65, 127, 128, 191, 192, 255}) bytes[at] = '\r';
  std::vector<std::uint32_t> list;
  for (Search search : kSearches) {
    EXPECT_EQ(Listed(search, list, bytes, 0, 256), PlainEnds(bytes, 0, 256));
    EXPECT_EQ(Listed(search, list, bytes, 63, 192), PlainEnds(bytes, 63, 192));
    EXPECT_EQ(Listed(search, list, bytes, 64, 64), std::vector<std::uint32_t>{64});
  }
}

}  // namespace
