// The keyword index as the pages show it: the shared index view (sorted
// ignoring case, under letter headings), with a keyword that occurs more than
// once numbered, its entries in the order of their topics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helpfile/reader.h"

namespace html {

struct IndexLine {
  std::string keyword;      // help text bytes
  std::int16_t topic = -1;  // -1: the entry leads to no topic
  unsigned occurrence = 0;  // 1, 2, ... among equal keywords; 0 when unique
};

struct IndexGroup {
  std::string heading;  // "A" to "Z", or "#"
  std::vector<IndexLine> lines;
};

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries);

}  // namespace html
