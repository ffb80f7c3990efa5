// The sorted listing of titles, in the index order (common/keyword_order.h)
// of their 39 columns: the listing is meant to become an index section.
#include <bit>
#include <cstring>

#include "common/keyword_order.h"
#include "indexgen/index_generator.h"

namespace {

// The title before its first two blanks in a row (keeping one blank), at
// most 39 columns, filled with blanks to 39.
void FitTitle(std::string_view line, ListedTitle& entry) {
  std::size_t two_blanks = line.find("  ");
  std::size_t length = std::min<std::size_t>(two_blanks == std::string_view::npos ? line.size() : two_blanks + 1,
                                             kEntryWidth);
  std::memcpy(entry.title.data(), line.data(), length);
  std::memset(entry.title.data() + length, ' ', kEntryWidth - length);
}

constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// Eight bytes of a title with a to z raised to A to Z, as one number whose
// order is the bytes' order (the first byte highest).
std::uint64_t FoldedWord(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  // The top bit of each byte: set for a to z (bytes of 128 and more excepted).
  std::uint64_t low7 = word & (kEachByte * 0x7F);
  std::uint64_t from_a = low7 + kEachByte * (0x80 - 'a');
  std::uint64_t past_z = low7 + kEachByte * (0x80 - 'z' - 1);
  std::uint64_t lower = from_a & ~past_z & ~word & (kEachByte * 0x80);
  word -= lower >> 2;  // 0x80 >> 2 is the 32 between a and A
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// CompareKeywords on two titles of 39 columns, eight bytes at a time.
inline int CompareTitles(const ListedTitle& a, const ListedTitle& b) {
  for (std::size_t at = 0; at < kTitleBytes; at += 8) {
    std::uint64_t left = FoldedWord(a.title.data() + at);
    std::uint64_t right = FoldedWord(b.title.data() + at);
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::string_view TitleView(const ListedTitle& entry) {
  return {reinterpret_cast<const char*>(entry.title.data()), kEntryWidth};
}

void AddTitle(TitleListing& listing, std::string_view title_line, std::uint16_t label) {
  ListedTitle entry;
  FitTitle(title_line, entry);
  entry.label = label;
  entry.read_at = static_cast<std::uint32_t>(listing.titles.size());
  entry.read_while_first = listing.titles.empty() || CompareTitles(entry, listing.titles[listing.smallest]) <= 0;
  if (entry.read_while_first) listing.smallest = entry.read_at;
  listing.titles.push_back(entry);
}

void SortListing(TitleListing& listing) {
  PutInIndexOrder(
      listing.titles.begin(), listing.titles.end(),
      [](const ListedTitle& a, const ListedTitle& b) { return CompareTitles(a, b); },
      [](const ListedTitle& a, const ListedTitle& b) { return a.read_at < b.read_at; },
      [](const ListedTitle& e) { return e.read_while_first; });
}
