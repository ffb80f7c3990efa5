// The topics of the documentation, built from the catalog: the list of
// units first, then for each unit its topic and the topics of its items
// (a class's members right after the class). Cross references name the
// topic they lead to by its place in this list; labels are given when the
// topics are written into one or more help sources.
#pragma once

#include <string>
#include <vector>

#include "unitdoc/catalog.h"
#include "unitdoc/layout.h"

namespace unitdoc {

inline constexpr int kCoverTopic = 0;

struct Topic {
  int item = -1;                      // -1 for the list of units
  int unit = -1;                      // the unit item it belongs to
  std::string title;
  std::vector<Line> lines;            // after the title
  std::vector<std::string> keywords;  // the index entries that lead to it
};

struct Topics {
  std::vector<Topic> list;         // list[kCoverTopic] is the list of units
  std::vector<int> topic_of_item;  // by item; -1 for items without a topic
};

Topics BuildTopics(const Catalog& catalog);

}  // namespace unitdoc
