#include "helpfile/index_view.h"

#include <algorithm>

#include "common/keyword_order.h"
#include "common/text.h"

namespace helpfile {

namespace {

bool IsLetter(unsigned char c) { return UpperByte(c) >= 'A' && UpperByte(c) <= 'Z'; }

// 0 for keywords under "#", then 1 to 26 for A to Z.
int Group(std::string_view keyword) {
  if (keyword.empty() || !IsLetter(static_cast<unsigned char>(keyword[0]))) return 0;
  return UpperByte(static_cast<unsigned char>(keyword[0])) - 'A' + 1;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareKeywords(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

std::string IndexHeading(std::string_view keyword) {
  int group = Group(keyword);
  return group == 0 ? "#" : std::string(1, static_cast<char>('A' + group - 1));
}

IndexView BuildIndexView(const std::vector<IndexEntry>& index) {
  std::vector<std::size_t> order(index.size());
  for (std::size_t e = 0; e < order.size(); ++e) order[e] = e;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    int by_group = Group(index[a].keyword) - Group(index[b].keyword);
    if (by_group != 0) return by_group < 0;
    return CompareKeywords(index[a].keyword, index[b].keyword) < 0;
  });
  IndexView view;
  std::string heading;
  for (std::size_t e : order) {
    std::string this_heading = IndexHeading(index[e].keyword);
    if (view.rows.empty() || this_heading != heading) {
      heading = this_heading;
      view.rows.push_back(IndexViewRow{true, heading, 0, -1});
    }
    view.rows.push_back(IndexViewRow{false, index[e].keyword, e, index[e].topic});
  }
  return view;
}

std::optional<std::size_t> FindKeywordRow(const IndexView& view, std::string_view prefix) {
  for (std::size_t r = 0; r < view.rows.size(); ++r) {
    if (!view.rows[r].heading && StartsWithFolded(view.rows[r].text, prefix)) return r;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKeyword(const std::vector<IndexEntry>& index,
                                       std::string_view keyword) {
  for (std::size_t e = 0; e < index.size(); ++e) {
    if (CompareKeywords(index[e].keyword, keyword) == 0) return e;
  }
  return std::nullopt;
}

}  // namespace helpfile
