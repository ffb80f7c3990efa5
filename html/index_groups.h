// The keyword index as the pages show it: the shared index view
// (helpfile/index_view.h), as the IDE's help window lists it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helpfile/reader.h"

namespace html {

struct IndexLine {
  std::string keyword;      // help text bytes
  std::int16_t topic = -1;  // -1: the entry leads to no topic
  unsigned occurrence = 0;  // 1, 2, ... in a run spelled alike; 0 when alone
};

struct IndexGroup {
  std::string heading;  // one character, empty for the digits
  std::vector<IndexLine> lines;
};

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries);

}  // namespace html
