// The index generator: reads a help source up to its %INDEX line and lists
// every topic's title (the line after its label line), cut and filled to 39
// columns, with the topic's context label, sorted without regard to case.
// The listing is the body that the author places under %INDEX.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/text.h"
#include "common/text_file.h"

inline constexpr int kTitleLineCapacity = 128;
inline constexpr int kEntryWidth = 39;
inline constexpr std::size_t kIndexSourceBuffer = 4096;
// The listing can be long; a large buffer saves system calls (a terminal
// still gets every line at once).
inline constexpr std::size_t kListingBuffer = 65536;

// A listing node is named by its place in the listing's `nodes`.
using PList = std::uint32_t;
inline constexpr PList kNoNode = 0xFFFFFFFFu;

struct TList {
  std::array<unsigned char, kEntryWidth> Entry;  // the title as read, cut or filled to 39
  std::uint16_t Num = 0;                        // the context label
  PList Next = kNoNode;                         // the next node in sorted order
};

// Nodes in reading order, in blocks of 4096, so that taking one never moves
// the others and finding one is a shift and a mask.
struct TakenNodes {
  static constexpr std::size_t kBlockBits = 12;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
  std::vector<std::unique_ptr<TList[]>> blocks;
  std::size_t count = 0;

  TList& operator[](std::size_t at) { return blocks[at >> kBlockBits][at & (kBlockSize - 1)]; }
  const TList& operator[](std::size_t at) const { return blocks[at >> kBlockBits][at & (kBlockSize - 1)]; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
};
void TakeNode(TakenNodes& taken, const TList& node);

// The sorted listing: the nodes linked from `first` along Next. A node's
// place depends only on its title (after Upper) and on whether a smaller
// title was read before it, so InsertItem only takes the node and notes that
// fact; LinkListing then puts all nodes in order at once, as a walk from the
// head for each of them would have linked them.
struct Listing {
  TakenNodes taken;               // in reading order
  std::vector<bool> heads_run;    // read while no smaller title was listed
  std::vector<TList> nodes;       // in listing order, after LinkListing
  std::array<unsigned char, kEntryWidth> smallest{};  // Upper of the smallest title so far
  PList first = kNoNode;          // valid after LinkListing
};

struct IndexRun {
  CommandLine command_line;
  TextFile fin;
  Text line;               // the line last read, capacity 128
  std::uint16_t num = 0;   // label parsed from the last label line
  std::uint16_t err = 0;   // 0 when that parse succeeded, else its error position
  Listing list;
};

/// Lists the source named on the command line and ends the program.
[[noreturn]] void RunIndexGenerator(IndexRun& run);
/// Everything RunIndexGenerator does with a named source before the program
/// ends: read it, put the listing in order, write it to `out` (not flushed).
void ListSource(IndexRun& run, TextFile& out);

/// Opens `fin` on `name`; false (with nothing read) when it cannot be opened.
bool OpenSource(IndexRun& run, const std::string& name);
/// Reads the open source up to the line that ends the reading, inserting a
/// node for every label line, then closes it.
void ReadSource(IndexRun& run);
/// Writes one line per node, in listing order, to `out`.
void PrintListing(const IndexRun& run, TextFile& out);

/// Makes a node of the title in `line` and the label in `num` for its sorted
/// place in the listing (LinkListing links it there). Afterwards `line` holds
/// the title cut and filled to 39 columns, upper-cased when the listing was
/// not empty.
void InsertItem(IndexRun& run);
/// Links every node at its sorted place (`first` and Next) once all are
/// taken; the nodes are then stored in `nodes`, in that order.
void LinkListing(Listing& list);

std::string_view EntryView(const TList& node);
