/*
 * Finds text by laying out one topic after another and comparing bytes with case folded.
 * SearchTopics goes round the topics and leaves the search within one topic's rows to FindInRows,
 * whose result has topic 0 until SearchTopics fills in the real one. Nothing is kept here between
 * calls, so each search lays the topics out afresh.
 */
#include "viewer/search.h"

#include "common/text.h"
#include "viewer/topic_layout.h"

namespace viewer {

namespace {

bool FoldedMatch(std::string_view text, std::size_t at, std::string_view pattern) {
  if (at + pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (UpperByte(static_cast<unsigned char>(text[at + i])) !=
        UpperByte(static_cast<unsigned char>(pattern[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<std::string>> RowsOf(const Document& doc, std::size_t topic, std::size_t width) {
  TopicRecord text;
  std::string error;
  if (!ReadTopic(doc, topic, text, error)) return std::nullopt;  // shown as broken when opened
  return LayoutTopic(topic, text, width).rows;
}

bool Before(const TextPlace& a, const TextPlace& b) {
  return a.row < b.row || (a.row == b.row && a.column < b.column);
}

}  // namespace

std::optional<TextPlace> FindInRows(const std::vector<std::string>& rows,
                                    std::string_view pattern, std::size_t row,
                                    std::size_t column) {
  if (pattern.empty()) return std::nullopt;
  for (std::size_t r = row; r < rows.size(); ++r) {
    // `column` counts only in the first row. Adding the length, not subtracting it, keeps a row
    // shorter than the pattern from wrapping round, and a match cannot span two rows.
    for (std::size_t c = r == row ? column : 0; c + pattern.size() <= rows[r].size(); ++c) {
      if (FoldedMatch(rows[r], c, pattern)) return TextPlace{0, r, c};
    }
  }
  return std::nullopt;
}

std::optional<Hit> SearchTopics(const Document& doc, std::string_view pattern, TextPlace from,
                                std::size_t width) {
  std::size_t count = TopicCount(doc);
  if (pattern.empty() || from.topic >= count) return std::nullopt;
  // The starting topic from the place on, every other topic in turn, then
  // the starting topic's text before the place.
  for (std::size_t step = 0; step <= count; ++step) {
    // With 5 topics and a start in topic 3 the order is 3, 4, 0, 1, 2, 3.
    std::size_t topic = (from.topic + step) % count;
    std::optional<std::vector<std::string>> rows = RowsOf(doc, topic, width);
    if (!rows) continue;
    std::optional<TextPlace> found =
        step == 0 ? FindInRows(*rows, pattern, from.row, from.column) : FindInRows(*rows, pattern, 0, 0);
    // On the last round only a match before `from` counts, as the first round covered the rest.
    if (!found || (step == count && !Before(*found, from))) continue;
    found->topic = topic;
    return Hit{*found, pattern.size()};
  }
  return std::nullopt;
}

}  // namespace viewer
