/*
 * Copies the shared view into groups that own their text, so nothing depends on the view after the
 * return. A group covers the entries from first up to, not including, end.
 */
#include "html/index_groups.h"

#include "helpfile/index_view.h"

namespace html {

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries) {
  helpfile::IndexView view = helpfile::BuildIndexView(entries);
  std::vector<IndexGroup> groups;
  for (const helpfile::IndexViewGroup& group : view.groups) {
    groups.push_back({group.heading, {}});
    for (std::size_t i = group.first; i < group.end; ++i) {
      const helpfile::IndexViewEntry& entry = view.entries[i];
      groups.back().lines.push_back({entry.keyword, entry.topic, entry.number});
    }
  }
  return groups;
}

}  // namespace html
