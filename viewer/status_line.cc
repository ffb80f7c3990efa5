/*
 * Builds the rows below the window from two texts: what the keys did or can do on the left, the
 * reader's place on the right. LeftText picks the left text by mode; StatusRowsOf makes both
 * printable, wraps the left one if needed and fits the position in after it, on a row of its own
 * when there is no room. StatusRows runs the same steps only to count the rows, so the count
 * matches what is drawn for the same state.
 */
#include "viewer/status_line.h"

#include "helpfile/show_text.h"
#include "common/utf8.h"

namespace viewer {

namespace {

// At most this many rows of status, the window keeping the rest.
constexpr std::size_t kMostStatusRows = 4;

std::string Num(std::size_t value) { return std::to_string(value); }

// A status text with every character that a terminal takes as a control
// (below 32, 127 to 159) shown as messages show such bytes: a message can
// hold a file name or a reader's words about a broken file.
std::u32string Shown(const std::string& text) {
  std::u32string shown;
  for (char32_t c : DecodeUtf8(text).value_or(U"?")) {
    if (c >= 32 && (c < 127 || c > 159)) {
      shown += c;
      continue;
    }
    for (char b : helpfile::ShowByte(static_cast<unsigned char>(c))) shown += static_cast<char32_t>(b);
  }
  return shown;
}

// The first that applies wins: a message hides the rest until it is cleared, and an empty window
// comes before a selected link.
std::string TopicStatus(const Viewer& v) {
  if (!v.message.empty()) return v.message;
  if (v.place.empty) {
    return v.place.topic == 0 ? "Topic 0: the IDE's help window opens it empty   Bksp Back"
                              : "This leads to no topic: the IDE's help window opens empty   Bksp Back";
  }
  if (v.place.selected) {
    long target = v.layout.links[*v.place.selected].target;
    return "Enter: to topic " + (target == kNoTarget ? std::string("(none)") : Num(static_cast<std::size_t>(target))) +
           "   Tab Next  Bksp Back  F1 Keys";
  }
  if (v.place.topic == 0) return "Topic 0: a link or the index opens it empty";
  return "F1 Keys  Tab Link  Bksp Back  i Index  / Search  q Quit";
}

std::string IndexStatus(const Viewer& v) {
  const IndexScreen& ix = v.index;
  if (!v.message.empty()) return v.message;
  if (!ix.typed.empty()) return "Find: " + codepage::GlyphsToUtf8(v.page, ix.typed);
  if (ix.view.entries.empty()) return "The index is empty   Esc Back";
  return "Type to find  Arrows Move  Enter Open  Esc Back";
}

std::string LeftText(const Viewer& v) {
  switch (v.mode) {
    case Mode::kIndex: return IndexStatus(v);
    case Mode::kKeys: return "Esc Back";
    case Mode::kTopic: return TopicStatus(v);
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: {
      std::string prompt = v.mode == Mode::kSearchPrompt ? "Search: " : "Go to topic: ";
      for (char32_t c : v.prompt) codepage::AppendUtf8(prompt, c);
      return prompt + "_";
    }
  }
  return {};
}

// Words onto rows of at most `width`, a word wider than a row cut into
// pieces.
std::vector<std::u32string> Wrap(const std::u32string& text, std::size_t width) {
  std::vector<std::u32string> rows(1);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(U' ', at);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(at, end - at);
    std::size_t gap = rows.back().empty() ? 0 : 1;
    // At width 10, "alpha beta gamma" gives "alpha beta", as 5 + 1 + 4 is not over 10, and then
    // "gamma" on a new row.
    if (rows.back().size() + gap + word.size() > width && !rows.back().empty()) {
      rows.emplace_back();
      gap = 0;
    }
    // This ends only if `width` is at least 1. A word of 25 at width 10 becomes pieces of 10, 10
    // and 5.
    while (word.size() > width) {
      rows.back() += word.substr(0, width);
      word.erase(0, width);
      rows.emplace_back();
    }
    rows.back() += std::u32string(gap, U' ') + word;
    at = end;
    while (at < text.size() && text[at] == U' ') {
      // Runs of blanks in a hint keep its parts apart; at a row's end they go.
      if (at + 1 < text.size() && text[at + 1] == U' ' && !rows.back().empty()) rows.back() += U' ';
      ++at;
    }
  }
  return rows;
}

}  // namespace

std::string PositionText(const Viewer& v) {
  if (v.mode == Mode::kIndex) {
    std::size_t keywords = v.index.view.entries.size();
    return Num(keywords) + (keywords == 1 ? " keyword" : " keywords");
  }
  if (v.mode == Mode::kKeys) return {};
  std::size_t rows = v.layout.rows.size();
  return "topic " + Num(v.place.topic) + " \u00B7 line " + Num(rows == 0 ? 0 : v.place.top + 1) + " of " +
         Num(rows);
}

std::vector<std::u32string> StatusRowsOf(const Viewer& v) {
  // The two cells left out are the blank put in front of each row below and one at the right end;
  // the floor of 1 keeps Wrap from looping for ever.
  std::size_t width = v.width > 2 ? static_cast<std::size_t>(v.width - 2) : 1;
  std::u32string right = Shown(PositionText(v));
  std::u32string left = Shown(LeftText(v));
  std::vector<std::u32string> rows;
  if (left.size() + 2 + right.size() <= width) {
    rows.push_back(left);
  } else {
    rows = Wrap(left, width);
  }
  if (!right.empty()) {
    if (rows.back().size() + 2 + right.size() > width) rows.emplace_back();
    std::u32string& end = rows.back();
    // The row is now either empty or has room for two blanks and the position, so the subtractions
    // cannot go below zero. With 20 cells used, 25 for the position and a width of 78, 78 - 20 -
    // 25 = 33 blanks go between.
    end += std::u32string(width - end.size() - std::min(right.size(), width - end.size()), U' ');
    end += right.substr(0, width - end.size());
  }
  if (rows.size() > kMostStatusRows) rows.resize(kMostStatusRows);
  for (std::u32string& row : rows) row.insert(row.begin(), U' ');
  return rows;
}

int StatusRows(const Viewer& v) { return static_cast<int>(StatusRowsOf(v).size()); }

}  // namespace viewer
