// The index generator: reads a help source up to its %INDEX line and lists
// every topic's title (the line after its label line), cut and filled to 39
// columns, with the topic's context label, sorted without regard to case.
// The listing is the body that the author places under %INDEX.
#pragma once

#include <array>
#include <cstdint>
#include <map>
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

// A listing node is named by its place among the nodes taken so far.
using PList = std::uint32_t;
inline constexpr PList kNoNode = 0xFFFFFFFFu;

struct TList {
  std::array<unsigned char, kEntryWidth> Entry;  // the title as read, cut or filled to 39
  std::uint16_t Num = 0;                        // the context label
  PList Next = kNoNode;                         // the next node in sorted order
};

using EntryKey = std::array<unsigned char, kEntryWidth>;  // Upper of an Entry

struct EntryKeyLess {
  bool operator()(const EntryKey& a, const EntryKey& b) const;
};

// The sorted listing: the nodes linked from `first` along Next, with an index
// of its runs of equal titles (equal after Upper) so that a new node finds
// its place without walking from the head. Each run is named by its key and
// remembers its last node.
struct Listing {
  std::vector<TList> nodes;  // in reading order; never given back
  PList first = kNoNode;
  std::map<EntryKey, PList, EntryKeyLess> last_of_run;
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

/// Opens `fin` on `name`; false (with nothing read) when it cannot be opened.
bool OpenSource(IndexRun& run, const std::string& name);
/// Reads the open source up to the line that ends the reading, inserting a
/// node for every label line, then closes it.
void ReadSource(IndexRun& run);
/// Writes one line per node, in listing order, to `out`.
void PrintListing(const IndexRun& run, TextFile& out);

/// Makes a node of the title in `line` and the label in `num` and links it
/// into the listing at its sorted place. Afterwards `line` holds the title cut
/// and filled to 39 columns, upper-cased when the listing was not empty.
void InsertItem(IndexRun& run);

std::string_view EntryView(const TList& node);
