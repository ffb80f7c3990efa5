#include "html/index_groups.h"

#include <algorithm>

namespace html {

namespace {

unsigned char Folded(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
}

// The compiler's keyword order: bytes compared after a to z are folded up.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    int d = Folded(a[i]) - Folded(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Among equal keywords the topics' order decides; an entry without a topic
// comes last.
bool TopicBefore(std::int16_t a, std::int16_t b) {
  if (a < 0 || b < 0) return b < 0 && a >= 0;
  return a < b;
}

std::string Heading(const std::string& keyword) {
  return keyword.empty() ? std::string() : std::string(1, static_cast<char>(Folded(keyword[0])));
}

}  // namespace

std::vector<IndexGroup> GroupIndex(const std::vector<helpfile::IndexEntry>& entries) {
  std::vector<IndexLine> lines;
  lines.reserve(entries.size());
  for (const helpfile::IndexEntry& entry : entries) lines.push_back({entry.keyword, entry.topic, 0});
  std::stable_sort(lines.begin(), lines.end(), [](const IndexLine& a, const IndexLine& b) {
    int order = CompareIgnoringCase(a.keyword, b.keyword);
    return order != 0 ? order < 0 : TopicBefore(a.topic, b.topic);
  });
  std::vector<IndexGroup> groups;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool same_as_previous = i > 0 && CompareIgnoringCase(lines[i - 1].keyword, lines[i].keyword) == 0;
    bool same_as_next =
        i + 1 < lines.size() && CompareIgnoringCase(lines[i + 1].keyword, lines[i].keyword) == 0;
    if (same_as_previous) {
      lines[i].occurrence = lines[i - 1].occurrence + 1;
    } else if (same_as_next) {
      lines[i].occurrence = 1;
    }
    std::string heading = Heading(lines[i].keyword);
    if (groups.empty() || groups.back().heading != heading) groups.push_back({heading, {}});
    groups.back().lines.push_back(lines[i]);
  }
  return groups;
}

}  // namespace html
