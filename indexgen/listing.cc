// The sorted listing of titles.
//
// The order is the one a walk from the head gives: a new title goes directly
// behind the last node whose title (after Upper) is smaller; when the first
// node's title is greater it becomes the first node, and when it is equal the
// new node goes directly behind the first node. So a title equal to others
// goes in front of them, except while its run starts the listing, where it
// goes behind the run's first node. Which of the two happens to a node
// depends only on whether a smaller title was read before it; so the nodes
// are put in order once, by one sort, when the listing is complete, instead
// of a search per node.
#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "indexgen/index_generator.h"

namespace {

using UpperTitle = std::array<unsigned char, kEntryWidth>;

// The title before its first two blanks in a row (keeping one blank), at
// most 39 columns, filled with blanks to 39.
void FitTitle(Text& line) {
  std::size_t two_blanks = line.View().find("  ");
  if (two_blanks != std::string_view::npos) line.length = static_cast<std::uint8_t>(two_blanks + 1);
  if (line.length > kEntryWidth) line.length = kEntryWidth;
  std::memset(line.bytes + line.length, ' ', kEntryWidth - line.length);
  line.length = kEntryWidth;
}

UpperTitle UpperOf(const unsigned char* title) {
  UpperTitle upper;
  for (int i = 0; i < kEntryWidth; ++i) upper[static_cast<std::size_t>(i)] = UpperByte(title[i]);
  return upper;
}

// A node for the sort: its title after Upper as five numbers that order as
// the bytes do (the last one filled with a 0 byte), so that the sort never
// has to look at the node itself.
constexpr int kParts = 5;

struct SortItem {
  std::uint64_t part[kParts];
  PList node;
};

SortItem ItemOf(const Listing& list, PList node) {
  unsigned char upper[kParts * 8] = {};
  const unsigned char* title = list.taken[node].Entry.data();
  for (int i = 0; i < kEntryWidth; ++i) upper[i] = UpperByte(title[i]);
  SortItem item;
  for (int k = 0; k < kParts; ++k) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | upper[8 * k + i];
    item.part[k] = value;
  }
  item.node = node;
  return item;
}

bool SameTitle(const SortItem& a, const SortItem& b) {
  return std::equal(a.part, a.part + kParts, b.part);
}

// By title, equal titles in reading order.
bool ItemLess(const SortItem& a, const SortItem& b) {
  for (int k = 0; k < kParts; ++k) {
    if (a.part[k] != b.part[k]) return a.part[k] < b.part[k];
  }
  return a.node < b.node;
}

// By title: first, in place, into one bucket for each first byte, then
// each bucket on its own, which keeps each sort small enough for the caches.
void SortItems(std::vector<SortItem>& items) {
  constexpr std::size_t kBuckets = 256;
  auto bucket_of = [](const SortItem& item) { return static_cast<std::size_t>(item.part[0] >> 56); };
  std::size_t start[kBuckets + 1] = {};
  for (const SortItem& item : items) ++start[bucket_of(item) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
  std::size_t next[kBuckets];
  std::copy(start, start + kBuckets, next);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    while (next[b] < start[b + 1]) {
      std::size_t target = bucket_of(items[next[b]]);
      if (target == b) {
        ++next[b];
      } else {
        std::swap(items[next[b]], items[next[target]++]);
      }
    }
  }
  for (std::size_t b = 0; b < kBuckets; ++b) {
    std::sort(items.begin() + static_cast<long>(start[b]), items.begin() + static_cast<long>(start[b + 1]), ItemLess);
  }
}

// One run of equal titles, in reading order: those read while the run
// started the listing (always the first ones) and the rest. The walk leaves
// the rest in front, latest first, then the run's first node, then the
// other ones that started the listing, latest first.
void ArrangeRun(const Listing& list, SortItem* first, SortItem* last) {
  SortItem* rest = std::find_if(first, last, [&](const SortItem& item) { return !list.heads_run[item.node]; });
  if (rest != first) std::reverse(first + 1, rest);
  std::rotate(first, rest, last);
  std::reverse(first, first + (last - rest));
}

}  // namespace

void TakeNode(TakenNodes& taken, const TList& node) {
  if (taken.count % TakenNodes::kBlockSize == 0) {
    taken.blocks.push_back(std::make_unique<TList[]>(TakenNodes::kBlockSize));
  }
  taken[taken.count++] = node;
}

std::string_view EntryView(const TList& node) {
  return {reinterpret_cast<const char*>(node.Entry.data()), node.Entry.size()};
}

void InsertItem(IndexRun& run) {
  FitTitle(run.line);
  Listing& list = run.list;
  bool was_empty = list.taken.empty();
  TList node;
  std::memcpy(node.Entry.data(), run.line.bytes, kEntryWidth);
  node.Num = run.num;
  TakeNode(list.taken, node);
  UpperTitle upper = UpperOf(run.line.bytes);
  if (!was_empty) std::memcpy(run.line.bytes, upper.data(), kEntryWidth);
  bool heads = was_empty || std::memcmp(upper.data(), list.smallest.data(), kEntryWidth) <= 0;
  if (heads) list.smallest = upper;
  list.heads_run.push_back(heads);
}

void LinkListing(Listing& list) {
  std::vector<SortItem> items;
  items.reserve(list.taken.size());
  for (PList node = 0; node < list.taken.size(); ++node) items.push_back(ItemOf(list, node));
  SortItems(items);
  for (auto run = items.begin(); run != items.end();) {
    auto end = std::find_if(run + 1, items.end(), [&](const SortItem& item) { return !SameTitle(*run, item); });
    ArrangeRun(list, &*run, &*run + (end - run));
    run = end;
  }
  // The nodes are stored in listing order, so that the walk along Next
  // reads them front to back.
  list.nodes.clear();
  list.nodes.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    list.nodes.push_back(list.taken[items[i].node]);
    list.nodes.back().Next = i + 1 < items.size() ? static_cast<PList>(i + 1) : kNoNode;
  }
  list.first = list.nodes.empty() ? kNoNode : 0;
}
