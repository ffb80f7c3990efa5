// The keyword index as the IDE's help shows it: sorted ignoring case, under
// a heading per first letter, a keyword that occurs more than once numbered.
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
  std::string heading;  // the first character, upper case; empty for empty keywords
  std::vector<IndexLine> lines;
};

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries);

}  // namespace html
