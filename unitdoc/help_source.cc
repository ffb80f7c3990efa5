#include "unitdoc/help_source.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "common/keyword_order.h"

#include "helpfile/format.h"

namespace unitdoc {

namespace {

// Codes a line can take at most: three for a character outside the
// compression table, as many for each of the two marks around a cross
// reference, one for the line's end.
std::size_t LineCodes(const Line& line) {
  std::size_t links = 0;
  for (const Span& s : line.spans) links += s.target >= 0 ? 1 : 0;
  return 3 * Width(line) + 6 * links + 1;
}

constexpr std::size_t kTitleCodes = 3 * kWindowWidth + 1;
constexpr std::size_t kMoreLineCodes = 3 * 40 + 1;  // "More:" and its cross reference
constexpr std::size_t kEndCodes = sizeof helpformat::kEndOfTopic;

// A topic cut into pieces that each fit one topic's codes.
struct Chunks {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // lines [first, last)
  std::size_t codes = 0;                                     // all pieces' together
  std::size_t links = 0;
};

Chunks CutTopic(const Topic& topic, std::size_t max_codes) {
  Chunks chunks;
  std::size_t first = 0, codes = kTitleCodes + kEndCodes + kMoreLineCodes;
  for (std::size_t i = 0; i < topic.lines.size(); ++i) {
    std::size_t c = LineCodes(topic.lines[i]);
    for (const Span& s : topic.lines[i].spans) chunks.links += s.target >= 0 ? 1 : 0;
    if (codes + c > max_codes && i > first) {
      chunks.ranges.push_back({first, i});
      chunks.codes += codes;
      first = i;
      codes = kTitleCodes + kEndCodes + kMoreLineCodes;
    }
    codes += c;
  }
  chunks.ranges.push_back({first, topic.lines.size()});
  chunks.codes += codes;
  chunks.links += chunks.ranges.size();
  return chunks;
}

struct Cost {
  std::size_t topics = 0, index = 0, file = 0;
  Cost& operator+=(const Cost& o) {
    topics += o.topics;
    index += o.index;
    file += o.file;
    return *this;
  }
};

Cost CostOf(const Topic& topic, const Chunks& chunks) {
  Cost cost;
  cost.topics = chunks.ranges.size();
  for (const std::string& k : topic.keywords) cost.index += 3 + std::min<std::size_t>(k.size(), helpformat::kMaxOwnChars);
  cost.file = chunks.codes / 2 + chunks.ranges.size() * (2 * helpformat::kRecordHeadSize + 7 + helpformat::kPositionSize) +
              2 * chunks.links + cost.index;
  return cost;
}

// `more.index` is the whole index with the topics added.
bool Fits(const Cost& used, const Cost& more, const PartLimits& limits) {
  return used.topics + more.topics <= limits.topics && more.index <= limits.index_bytes &&
         used.file + more.file + more.index <= limits.file_bytes;
}

// The size of one file's index record body as keywords come and go: the
// entries front-coded in the index order, each against the one before.
// Keywords equal but for case may stand in another order in the file than
// here; the margin covers what that changes.
struct PartIndex {
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const {
      int c = CompareKeywords(a, b);
      return c != 0 ? c < 0 : a < b;
    }
  };
  static constexpr std::size_t kMargin = 256;
  std::multiset<std::string, Less> keys;
  std::size_t bytes = 2 + kMargin;  // the entry count and the margin

  static std::size_t Entry(const std::string* previous, const std::string& keyword) {
    std::size_t shared = 0;
    if (previous) {
      while (shared < previous->size() && shared < keyword.size() && (*previous)[shared] == keyword[shared]) ++shared;
    }
    shared = std::min<std::size_t>(shared, helpformat::kMaxSharedPrefix);
    return 1 + std::min<std::size_t>(keyword.size() - shared, helpformat::kMaxOwnChars) + 2;
  }
  void Change(std::multiset<std::string, Less>::iterator it, bool adding) {
    const std::string* before = it == keys.begin() ? nullptr : &*std::prev(it);
    auto after_it = std::next(it);
    const std::string* after = after_it == keys.end() ? nullptr : &*after_it;
    std::size_t with = Entry(before, *it) + (after ? Entry(&*it, *after) : 0);
    std::size_t without = after ? Entry(before, *after) : 0;
    bytes = adding ? bytes + with - without : bytes - with + without;
  }
  void Add(const std::string& keyword) { Change(keys.insert(keyword), true); }
  void Remove(const std::string& keyword) {
    auto it = keys.find(keyword);
    Change(it, false);
    keys.erase(it);
  }
};

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '~') out += '~';
  }
  return out;
}

struct Renderer {
  const Topics& topics;
  const std::vector<Chunks>& chunks;
  const unitdoc::Topic& cover;  // this part's list of units, in place of topics.list[kCoverTopic]
  const Chunks& cover_chunks;
  const std::vector<int>& part_of;      // by topic
  const std::vector<int>& label_of;     // by topic, in its part: its first piece
  int part = 0;
  std::string out;

  void Command(const std::string& line) {
    out += line;
    out += "\r\n";
  }
  void Put(const std::string& line) {
    // A line that begins with % would be a command.
    if (!line.empty() && line[0] == '%') out += ' ';
    out += line;
    out += "\r\n";
  }

  std::string Render(const Line& line) const {
    std::string text;
    for (const Span& s : line.spans) {
      bool link = s.target >= 0 && part_of[static_cast<std::size_t>(s.target)] == part;
      if (link) {
        // A tilde or a digit next to the marks would change what they mean.
        if (!text.empty() && text.back() == '~') text += ' ';
        std::string shown = s.text;
        std::replace(shown.begin(), shown.end(), '~', '-');
        text += "~" + shown + "~:" + std::to_string(label_of[static_cast<std::size_t>(s.target)]);
      } else {
        bool after_link = !text.empty() && text.back() >= '0' && text.back() <= '9' &&
                          text.rfind("~:") != std::string::npos &&
                          text.find_first_not_of("0123456789", text.rfind("~:") + 2) == std::string::npos;
        if (after_link && !s.text.empty() && ((s.text[0] >= '0' && s.text[0] <= '9') || s.text[0] == '~')) text += ' ';
        text += Escape(s.text);
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  void Topic(int t) {
    const unitdoc::Topic& topic = t == kCoverTopic ? cover : topics.list[static_cast<std::size_t>(t)];
    const Chunks& c = t == kCoverTopic ? cover_chunks : chunks[static_cast<std::size_t>(t)];
    int label = label_of[static_cast<std::size_t>(t)];
    for (std::size_t piece = 0; piece < c.ranges.size(); ++piece) {
      Command("%" + std::to_string(label + static_cast<int>(piece)));
      Put(piece == 0 ? topic.title : topic.title + " (continued)");
      for (std::size_t i = c.ranges[piece].first; i < c.ranges[piece].second; ++i) Put(Render(topic.lines[i]));
      if (piece + 1 < c.ranges.size()) {
        Put("");
        Put("More: ~continued~:" + std::to_string(label + static_cast<int>(piece) + 1));
      }
    }
  }
};

// The list of units for one part: units in other parts are named with their file.
Topic CoverFor(const Topics& topics, const std::vector<int>& part_of, int part, const std::vector<std::string>& names) {
  Topic cover = topics.list[kCoverTopic];
  for (Line& line : cover.lines) {
    for (std::size_t i = 0; i < line.spans.size(); ++i) {
      Span& s = line.spans[i];
      if (s.target < 0) continue;
      int other = part_of[static_cast<std::size_t>(s.target)];
      if (other != part && other >= 0) {
        line.spans.insert(line.spans.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          Span{" (in " + names[static_cast<std::size_t>(other)] + ")", -1});
        ++i;
      }
    }
    // The summary after the name gives way to the file's name.
    std::size_t width = Width(line);
    while (width > kWindowWidth && !line.spans.empty() && line.spans.back().target < 0) {
      Span& last = line.spans.back();
      std::size_t cut = std::min(last.text.size(), width - kWindowWidth + 3);
      if (cut >= last.text.size() || last.text.size() - cut < 6) {
        width -= last.text.size();
        line.spans.pop_back();
      } else {
        last.text.resize(last.text.size() - cut);
        last.text += "...";
        width = Width(line);
      }
      if (line.spans.size() <= 2) break;
    }
  }
  return cover;
}

}  // namespace

PartLimits HelpFileLimits() {
  return {helpformat::kMaxTopics, helpformat::kMaxIndexBody, helpformat::kMaxFileSize, helpformat::kMaxCodes};
}

std::vector<std::string> PartNames(const std::string& first, std::size_t count) {
  std::vector<std::string> names = {first};
  std::string stem = first, extension;
  std::size_t dot = first.rfind('.');
  if (dot != std::string::npos && first.find('/', dot) == std::string::npos) {
    stem = first.substr(0, dot);
    extension = first.substr(dot);
  }
  for (std::size_t i = 2; i <= count; ++i) names.push_back(stem + "-" + std::to_string(i) + extension);
  return names;
}

std::vector<HelpPart> WriteHelpSources(const Catalog& catalog, const Topics& topics, const PartLimits& limits,
                                       const std::vector<std::string>& help_files) {
  (void)catalog;
  std::vector<Chunks> chunks;
  std::vector<Cost> costs;
  for (const Topic& topic : topics.list) {
    chunks.push_back(CutTopic(topic, limits.codes));
    costs.push_back(CostOf(topic, chunks.back()));
  }
  // Topic 0 and the list of units stand in every part. The list is given
  // room for the file names it adds.
  Cost base = costs[kCoverTopic];
  base.topics += 1;
  base.file += helpformat::kContextTablePosition + 1024 + catalog.units.size() * 40;
  base.index = 0;
  std::vector<int> part_of(topics.list.size(), -1);
  std::vector<std::vector<int>> parts;
  std::vector<Cost> used;
  std::vector<PartIndex> indexes;
  auto open_part = [&] {
    parts.emplace_back();
    used.push_back(base);
    indexes.emplace_back();
    for (const std::string& k : topics.list[kCoverTopic].keywords) indexes.back().Add(k);
  };
  // Topics [first, end) into the current part, whether they fit or not.
  auto place = [&](std::size_t first, std::size_t end) {
    for (std::size_t t = first; t < end; ++t) {
      parts.back().push_back(static_cast<int>(t));
      Cost c = costs[t];
      c.index = 0;
      used.back() += c;
      part_of[t] = static_cast<int>(parts.size()) - 1;
    }
  };
  auto add_keywords = [&](std::size_t first, std::size_t end, bool adding) {
    PartIndex& index = indexes.back();
    for (std::size_t t = first; t < end; ++t) {
      for (const std::string& k : topics.list[t].keywords) adding ? index.Add(k) : index.Remove(k);
    }
  };
  // Topics [first, end) into the current part if they fit it, their
  // keywords in its index; false, and the part as it was, if they do not.
  auto place_if_fits = [&](std::size_t first, std::size_t end) {
    Cost more;
    for (std::size_t t = first; t < end; ++t) more += costs[t];
    add_keywords(first, end, true);
    more.index = indexes.back().bytes;
    if (!Fits(used.back(), more, limits)) {
      add_keywords(first, end, false);
      return false;
    }
    place(first, end);
    return true;
  };
  open_part();
  for (std::size_t first = 1; first < topics.list.size();) {
    std::size_t end = first + 1;
    while (end < topics.list.size() && topics.list[end].unit == topics.list[first].unit) ++end;
    bool placed = place_if_fits(first, end);
    if (!placed && !parts.back().empty()) {
      open_part();
      placed = place_if_fits(first, end);
    }
    // A unit more than one file holds: its topics go on in the next files.
    for (std::size_t t = first; !placed && t < end; ++t) {
      if (place_if_fits(t, t + 1)) continue;
      if (!parts.back().empty()) open_part();
      add_keywords(t, t + 1, true);
      place(t, t + 1);
    }
    first = end;
  }
  std::vector<std::string> names = PartNames(help_files.empty() ? "units.hlp" : help_files[0], parts.size());
  for (std::size_t p = 0; p < help_files.size() && p < names.size(); ++p) names[p] = help_files[p];

  std::vector<HelpPart> out;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::vector<int> part_with_cover = part_of;
    part_with_cover[kCoverTopic] = static_cast<int>(p);
    Topic cover = CoverFor(topics, part_with_cover, static_cast<int>(p), names);
    std::vector<int> label_of(topics.list.size(), -1);
    int label = 1;
    label_of[kCoverTopic] = label;
    Chunks cover_chunks = CutTopic(cover, limits.codes);
    label += static_cast<int>(cover_chunks.ranges.size());
    for (int t : parts[p]) {
      label_of[static_cast<std::size_t>(t)] = label;
      label += static_cast<int>(chunks[static_cast<std::size_t>(t)].ranges.size());
    }
    Renderer r{topics, chunks, cover, cover_chunks, part_with_cover, label_of, static_cast<int>(p), {}};
    r.out = "%OUTFILE " + names[p] + "\r\n";
    r.Command("%0");
    r.Put("About this help");
    r.Put("This help documents Pascal units; it begins at the ~list of units~:1.");
    r.Topic(kCoverTopic);
    for (int t : parts[p]) r.Topic(t);
    r.Command("%INDEX");
    auto index_lines = [&](int t) {
      for (const std::string& k : topics.list[static_cast<std::size_t>(t)].keywords) {
        r.Put(k + " " + std::to_string(label_of[static_cast<std::size_t>(t)]));
      }
    };
    index_lines(kCoverTopic);
    for (int t : parts[p]) index_lines(t);
    r.Command("%END");
    out.push_back({names[p], std::move(r.out), static_cast<std::size_t>(label)});
  }
  return out;
}

}  // namespace unitdoc
