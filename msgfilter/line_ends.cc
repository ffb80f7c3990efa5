#include "msgfilter/line_ends.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PELLIX_WIDE_SEARCH 1
#endif

#include "common/text_file.h"

namespace {

constexpr std::size_t kWord = 64;

// Appends the positions of the set bits of `bits`, the CRs of the word that
// starts at `base`. Most words hold at most two line ends: two positions
// are written whatever the word holds (one past a real end is overwritten
// by the next), so that only a word with more takes a branch of its own.
inline std::size_t AddEnds(std::uint32_t* ends, std::size_t count, std::uint64_t bits, std::size_t base) {
  ends[count] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(bits)));
  count += bits != 0;
  bits &= bits - 1;
  ends[count] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(bits)));
  count += bits != 0;
  bits &= bits - 1;
  while (bits != 0) [[unlikely]] {
    ends[count++] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(bits)));
    bits &= bits - 1;
  }
  return count;
}

// The CRs among 64 bytes, bit i for byte i.
inline std::uint64_t CarriageReturnsOf(const unsigned char* block) {
  std::uint64_t found = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    found |= std::uint64_t{mask} << (16 * part);
  }
#else
  for (std::size_t at = 0; at < kWord; ++at) found |= std::uint64_t{block[at] == kCarriageReturn} << at;
#endif
  return found;
}

// The ends within the whole words [first, last), 64 bytes each; bits
// below `from` do not count.
std::size_t AddWordEnds(std::uint32_t* ends, std::size_t count, const unsigned char* bytes, std::size_t from,
                        std::size_t first, std::size_t last) {
  std::uint64_t keep = ~std::uint64_t{0} << (from % kWord);
  for (std::size_t word = first; word < last; ++word) {
    count = AddEnds(ends, count, CarriageReturnsOf(bytes + word * kWord) & keep, word * kWord);
    keep = ~std::uint64_t{0};
  }
  return count;
}

#if defined(PELLIX_WIDE_SEARCH)
// The same in 32-byte steps, with the bit instructions that come with them,
// on processors that have them.
[[gnu::target("avx2,bmi")]] std::size_t AddWordEndsWide(std::uint32_t* ends, std::size_t count,
                                                        const unsigned char* bytes, std::size_t from,
                                                        std::size_t first, std::size_t last) {
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  std::uint64_t keep = ~std::uint64_t{0} << (from % kWord);
  for (std::size_t word = first; word < last; ++word) {
    const unsigned char* block = bytes + word * kWord;
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    auto low_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
    auto high_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
    count = AddEnds(ends, count, (low_mask | std::uint64_t{high_mask} << 32) & keep, word * kWord);
    keep = ~std::uint64_t{0};
  }
  return count;
}

bool HaveWideSearch() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  return have;
}
#endif

using WordSearch = std::size_t (*)(std::uint32_t*, std::size_t, const unsigned char*, std::size_t, std::size_t,
                                   std::size_t);

std::size_t ListWith(WordSearch search, std::vector<std::uint32_t>& ends, const unsigned char* bytes,
                     std::size_t from, std::size_t stop) {
  // Room for a CR in every byte, the end itself, and the positions that
  // AddEnds writes ahead.
  if (ends.size() < stop - from + 3) ends.resize(stop - from + 3);
  std::uint32_t* list = ends.data();
  std::size_t last = stop / kWord;
  std::size_t count = from / kWord < last ? search(list, 0, bytes, from, from / kWord, last) : 0;
  for (std::size_t at = std::max(from, last * kWord); at < stop; ++at) {
    if (bytes[at] == kCarriageReturn) list[count++] = static_cast<std::uint32_t>(at);
  }
  list[count++] = static_cast<std::uint32_t>(stop);
  return count;
}

}  // namespace

std::size_t ListLineEnds(std::vector<std::uint32_t>& ends, const unsigned char* bytes, std::size_t from,
                         std::size_t stop) {
#if defined(PELLIX_WIDE_SEARCH)
  if (HaveWideSearch()) return ListWith(AddWordEndsWide, ends, bytes, from, stop);
#endif
  return ListWith(AddWordEnds, ends, bytes, from, stop);
}

std::size_t ListLineEndsNarrow(std::vector<std::uint32_t>& ends, const unsigned char* bytes, std::size_t from,
                               std::size_t stop) {
  return ListWith(AddWordEnds, ends, bytes, from, stop);
}
