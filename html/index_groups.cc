#include "html/index_groups.h"

#include <algorithm>

#include "common/text.h"
#include "helpfile/index_view.h"

namespace html {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperByte(static_cast<unsigned char>(a[i])) != UpperByte(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// An entry without a topic comes after those with one.
bool TopicBefore(const IndexLine& a, const IndexLine& b) {
  if (a.topic < 0 || b.topic < 0) return b.topic < 0 && a.topic >= 0;
  return a.topic < b.topic;
}

// Equal keywords stand together in the view; each such run is put in topic
// order and numbered.
void NumberRepeats(std::vector<IndexLine>& lines) {
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = start + 1;
    while (end < lines.size() && EqualIgnoringCase(lines[start].keyword, lines[end].keyword)) ++end;
    if (end - start > 1) {
      std::stable_sort(lines.begin() + static_cast<std::ptrdiff_t>(start),
                       lines.begin() + static_cast<std::ptrdiff_t>(end), TopicBefore);
      for (std::size_t i = start; i < end; ++i) lines[i].occurrence = static_cast<unsigned>(i - start + 1);
    }
    start = end;
  }
}

}  // namespace

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries) {
  std::vector<IndexGroup> groups;
  for (const helpfile::IndexViewRow& row : helpfile::BuildIndexView(entries).rows) {
    if (row.heading) {
      groups.push_back({row.text, {}});
    } else if (!groups.empty()) {
      groups.back().lines.push_back({row.text, row.topic, 0});
    }
  }
  for (IndexGroup& group : groups) NumberRepeats(group.lines);
  return groups;
}

}  // namespace html
