#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <random>
#include <vector>

#include "msgfilter/line_ends.h"

namespace {

// The plain reading: every CR from `from` on, then `stop`; and whether a
// 0x00 is among those bytes.
struct Found {
  std::vector<std::uint32_t> ends;
  bool holds_nul = false;
  bool operator==(const Found&) const = default;
};

Found PlainEnds(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t stop) {
  Found found;
  for (std::size_t at = from; at < stop; ++at) {
    if (bytes[at] == '\r') found.ends.push_back(static_cast<std::uint32_t>(at));
    if (bytes[at] == 0) found.holds_nul = true;
  }
  found.ends.push_back(static_cast<std::uint32_t>(stop));
  return found;
}

void PrintTo(const Found& found, std::ostream* out) {
  *out << (found.holds_nul ? "0x00, " : "no 0x00, ") << testing::PrintToString(found.ends);
}

using Search = LineEnds (*)(LineEndList&, const unsigned char*, std::size_t, std::size_t);

Found Listed(Search search, LineEndList& list, const std::vector<unsigned char>& bytes,
             std::size_t from, std::size_t stop) {
  LineEnds listed = search(list, bytes.data(), from, stop);
  return {std::vector<std::uint32_t>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(listed.count)),
          listed.holds_nul};
}

// The wide search where the processor has it, and the narrow one.
const Search kSearches[] = {ListLineEnds, ListLineEndsNarrow};

// Blocks from no CR at all to nothing but CRs, so that words hold none,
// one, two (what is written ahead) and more; every start and end within and
// across the 64-byte words. A few blocks hold a single 0x00, which counts
// only between the start and the end. One list is reused, as the filter
// does, so that what an earlier block left in it must not show.
TEST(LineEnds, SameAsAPlainScan) {
  std::mt19937 random(7);
  LineEndList list;
  for (double density : {0.0, 0.005, 0.02, 0.1, 0.5, 1.0}) {
    std::bernoulli_distribution is_cr(density);
    std::vector<unsigned char> bytes(700);
    for (unsigned char& byte : bytes) byte = is_cr(random) ? '\r' : static_cast<unsigned char>('a' + random() % 3);
    // Bytes of 255 too, so that the least byte seen is not simply the first.
    bytes[5] = bytes[300] = 0xFF;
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

// A single 0x00 before, at, inside and after the bounds, in the first
// word, a whole word and the bytes after the last whole word.
TEST(LineEnds, NulOnlyWithinTheBounds) {
  LineEndList list;
  const std::pair<std::size_t, std::size_t> bounds[] = {{0, 300}, {10, 300}, {70, 200}, {64, 256}, {130, 140}};
  for (std::size_t nul : {0, 9, 10, 63, 64, 69, 70, 100, 139, 140, 199, 200, 255, 256, 260, 299}) {
    std::vector<unsigned char> bytes(300, 'x');
    for (std::size_t at = 3; at < bytes.size(); at += 41) bytes[at] = '\r';
    bytes[nul] = 0;
    for (auto [from, stop] : bounds) {
      for (Search search : kSearches) {
        EXPECT_EQ(Listed(search, list, bytes, from, stop), PlainEnds(bytes, from, stop))
            << "0x00 at " << nul << ", from " << from << ", stop " << stop
            << (search == ListLineEndsNarrow ? ", narrow" : "");
      }
    }
  }
}

TEST(LineEnds, CrAtEveryWordEdge) {
  std::vector<unsigned char> bytes(256, 'x');
  for (std::size_t at : {0, 1, 62, 63, 64, 65, 127, 128, 191, 192, 255}) bytes[at] = '\r';
  LineEndList list;
  for (Search search : kSearches) {
    EXPECT_EQ(Listed(search, list, bytes, 0, 256), PlainEnds(bytes, 0, 256));
    EXPECT_EQ(Listed(search, list, bytes, 63, 192), PlainEnds(bytes, 63, 192));
    EXPECT_EQ(Listed(search, list, bytes, 64, 64), (Found{{64}, false}));
  }
}

}  // namespace
