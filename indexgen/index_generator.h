// The index generator: reads a help source up to its %INDEX line and lists
// every topic's title (the line after its label line), cut and filled to 39
// columns, with the topic's context label, sorted without regard to case.
// The listing is the body that the author places under %INDEX.
#pragma once

#include <array>
#include <cstdint>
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

// One listing line: the title as read, cut or filled to 39 columns, and the
// label of its topic. The title takes 40 bytes, the last one 0, so that it
// compares as five 8-byte words.
inline constexpr std::size_t kTitleBytes = 40;
struct ListedTitle {
  std::array<unsigned char, kTitleBytes> title{};
  std::uint32_t read_at = 0;      // its place in reading order
  std::uint16_t label = 0;
  bool read_while_first = false;  // read while no smaller title was listed
};

// The listing: titles in reading order, in listing order after SortListing.
struct TitleListing {
  std::vector<ListedTitle> titles;
  std::size_t smallest = 0;  // the smallest title so far, by reading place
};

struct IndexRun {
  CommandLine command_line;
  TextFile source;
  Text line;  // the line last read, capacity 128
  TitleListing listing;
};

/// Lists the source named on the command line and ends the program.
[[noreturn]] void RunIndexGenerator(IndexRun& run);
/// Everything RunIndexGenerator does with a named source before the program
/// ends: read it, put the listing in order, write it to `out` (not flushed).
void ListSource(IndexRun& run, TextFile& out);

/// Opens the source on `name`; the I/O error code (with nothing read) when
/// it cannot be opened, else 0.
std::uint16_t OpenSource(IndexRun& run, const std::string& name);
/// Reads the open source up to the line that ends the reading, adding the
/// title of every label line, then closes it. A title that would make an
/// index line without a keyword (empty, or beginning with a blank) is left
/// out and named on standard error.
void ReadSource(IndexRun& run);
/// Writes one line per title, in listing order, to `out`.
void PrintListing(const IndexRun& run, TextFile& out);

/// Adds the title line `title_line` of the topic with `label`, cut at its
/// first two blanks in a row (keeping one) and to 39 columns, filled to 39.
void AddTitle(TitleListing& listing, std::string_view title_line, std::uint16_t label);
/// Puts the titles in listing order, the index order of their 39 columns.
void SortListing(TitleListing& listing);

std::string_view TitleView(const ListedTitle& entry);
