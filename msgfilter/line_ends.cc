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

// The words [first, last) of 64 bytes each are searched by a WordSearch:
// the CRs are listed and the least byte of the words is kept, so that a
// 0x00 among them shows at the end without a branch per word. The first
// word's bytes below `from` do not count; that word is searched by the
// caller, bit by bit, and the search starts after it.
struct WordsFound {
  std::size_t count;
  unsigned char least;
};

// The CRs and the 0x00 bytes among 64 bytes, bit i for byte i.
struct WordBits {
  std::uint64_t crs = 0;
  std::uint64_t nuls = 0;
};

inline WordBits BitsOf(const unsigned char* block) {
  WordBits found;
  for (std::size_t at = 0; at < kWord; ++at) {
    found.crs |= std::uint64_t{block[at] == kCarriageReturn} << at;
    found.nuls |= std::uint64_t{block[at] == 0} << at;
  }
  return found;
}

#if defined(__SSE2__)
WordsFound AddWordEnds(std::uint32_t* ends, std::size_t count, const unsigned char* bytes, std::size_t first,
                       std::size_t last) {
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  __m128i least = _mm_set1_epi8(static_cast<char>(0xFF));
  for (std::size_t word = first; word < last; ++word) {
    std::uint64_t found = 0;
    for (int part = 0; part < 4; ++part) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + word * kWord + 16 * part));
      auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
      found |= std::uint64_t{mask} << (16 * part);
      least = _mm_min_epu8(least, block);
    }
    count = AddEnds(ends, count, found, word * kWord);
  }
  // A 0x00 anywhere makes some byte of `least` 0.
  bool nul = _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
  return {count, static_cast<unsigned char>(nul ? 0 : 1)};
}
#else
WordsFound AddWordEnds(std::uint32_t* ends, std::size_t count, const unsigned char* bytes, std::size_t first,
                       std::size_t last) {
  bool nul = false;
  for (std::size_t word = first; word < last; ++word) {
    WordBits found = BitsOf(bytes + word * kWord);
    count = AddEnds(ends, count, found.crs, word * kWord);
    nul = nul || found.nuls != 0;
  }
  return {count, static_cast<unsigned char>(nul ? 0 : 1)};
}
#endif

#if defined(PELLIX_WIDE_SEARCH)
// The same in 32-byte steps, with the bit instructions that come with them,
// on processors that have them: one word's CRs listed, its least byte kept.
[[gnu::target("avx2,bmi"), gnu::always_inline]] inline std::size_t AddWideWordEnds(
    std::uint32_t* ends, std::size_t count, const unsigned char* bytes, std::size_t word, __m256i& least) {
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const unsigned char* block = bytes + word * kWord;
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  auto low_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
  auto high_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
  least = _mm256_min_epu8(least, _mm256_min_epu8(low, high));
  return AddEnds(ends, count, low_mask | std::uint64_t{high_mask} << 32, word * kWord);
}

[[gnu::target("avx2,bmi")]] WordsFound AddWordEndsWide(std::uint32_t* ends, std::size_t count,
                                                       const unsigned char* bytes, std::size_t first,
                                                       std::size_t last) {
  __m256i least = _mm256_set1_epi8(static_cast<char>(0xFF));
  // Two words a step, which share the step's count and test.
  std::size_t word = first;
  for (; word + 1 < last; word += 2) {
    count = AddWideWordEnds(ends, count, bytes, word, least);
    count = AddWideWordEnds(ends, count, bytes, word + 1, least);
  }
  if (word < last) count = AddWideWordEnds(ends, count, bytes, word, least);
  bool nul = _mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0;
  return {count, static_cast<unsigned char>(nul ? 0 : 1)};
}

bool HaveWideSearch() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  return have;
}
#endif

using WordSearch = WordsFound (*)(std::uint32_t*, std::size_t, const unsigned char*, std::size_t, std::size_t);

LineEnds ListWith(WordSearch search, LineEndList& ends, const unsigned char* bytes,
                  std::size_t from, std::size_t stop) {
  // Room for a CR in every byte, the end itself, and the positions that
  // AddEnds writes ahead.
  if (ends.size() < stop - from + 3) ends.resize(stop - from + 3);
  std::uint32_t* list = ends.data();
  LineEnds found;
  std::size_t first = from / kWord;
  std::size_t last = stop / kWord;
  if (first < last) {
    // The word that holds `from`, without its bytes below it.
    std::uint64_t keep = ~std::uint64_t{0} << (from % kWord);
    WordBits bits = BitsOf(bytes + first * kWord);
    found.count = AddEnds(list, 0, bits.crs & keep, first * kWord);
    found.holds_nul = (bits.nuls & keep) != 0;
    WordsFound rest = search(list, found.count, bytes, first + 1, last);
    found.count = rest.count;
    found.holds_nul = found.holds_nul || rest.least == 0;
  }
  for (std::size_t at = std::max(from, last * kWord); at < stop; ++at) {
    if (bytes[at] == kCarriageReturn) list[found.count++] = static_cast<std::uint32_t>(at);
    if (bytes[at] == 0) found.holds_nul = true;
  }
  list[found.count++] = static_cast<std::uint32_t>(stop);
  return found;
}

}  // namespace

LineEnds ListLineEnds(LineEndList& ends, const unsigned char* bytes, std::size_t from,
                      std::size_t stop) {
#if defined(PELLIX_WIDE_SEARCH)
  if (HaveWideSearch()) return ListWith(AddWordEndsWide, ends, bytes, from, stop);
#endif
  return ListWith(AddWordEnds, ends, bytes, from, stop);
}

LineEnds ListLineEndsNarrow(LineEndList& ends, const unsigned char* bytes, std::size_t from,
                            std::size_t stop) {
  return ListWith(AddWordEnds, ends, bytes, from, stop);
}
