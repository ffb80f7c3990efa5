/*
 * Answers lookups on a finished outline by binary search over its cross references, index lines
 * and topics, so each list must stay in ascending line order. A Spot or a Lead holds a position in
 * one of those lists rather than a copy, and TargetOf, ExtentOf and LabelExtentOf turn it back
 * into a target or columns. It therefore holds good just as long as the outline's lists are
 * unchanged. LeadsByTopic gathers the same targets in reverse, from topic to the places that lead
 * there.
 */
#include "authoring/queries.h"

#include <algorithm>
#include <utility>

#include "common/number.h"
#include "indexgen/index_generator.h"

namespace authoring {
namespace {

std::uint32_t RefEnd(const CrossRef& ref) {
  return std::max(ref.end_column, ref.last_column);
}

// A `first` of 0 marks text that isn't there, so a reference without a label never counts as on
// its label. With columns 5 to 9, column 10 matches at slack 1 but not at slack 0.
bool Within(std::uint32_t column, std::uint32_t first, std::uint32_t last, std::uint32_t slack) {
  return first > 0 && column >= first && column <= last + slack;
}

}  // namespace

Spot SpotAt(const Outline& outline, std::uint32_t line, std::uint32_t column) {
  const auto& refs = outline.refs;
  auto ref = std::lower_bound(refs.begin(), refs.end(), line,
                              [](const CrossRef& r, std::uint32_t l) { return r.line < l; });
  // The character under the cursor first, then the one before it.
  for (std::uint32_t slack : {0u, 1u}) {
    // Slack 0 is tried on all references of the line before slack 1. With neighbours at columns 3
    // to 8 and 9 to 14, column 9 thus belongs to the second; a single pass with slack 1 would give
    // it to the first.
    for (auto it = ref; it != refs.end() && it->line == line; ++it) {
      if (Within(column, it->first_column, RefEnd(*it), slack)) {
        bool on_label = Within(column, it->label_first_column, it->label_last_column, slack);
        return Spot{SpotKind::kCrossRef, static_cast<std::uint32_t>(it - refs.begin()), on_label};
      }
    }
  }
  const auto& index = outline.index;
  auto entry = std::lower_bound(index.begin(), index.end(), line,
                                [](const IndexLine& x, std::uint32_t l) { return x.line < l; });
  if (entry != index.end() && entry->line == line) {
    // The whole index line is the spot whatever the column; the column decides just whether it is
    // on the label.
    bool on_label = Within(column, entry->label_first_column, entry->label_last_column, 1);
    return Spot{SpotKind::kIndexLine, static_cast<std::uint32_t>(entry - index.begin()), on_label};
  }
  const auto& topics = outline.topics;
  auto topic = std::lower_bound(topics.begin(), topics.end(), line,
                                [](const Topic& t, std::uint32_t l) { return t.label_line < l; });
  if (topic != topics.end() && topic->label_line == line) {
    return Spot{SpotKind::kLabelLine, static_cast<std::uint32_t>(topic - topics.begin()), false};
  }
  return Spot{};
}

std::int16_t RefLabel(const CrossRef& ref) {
  // Digits after the fifth are ignored: "123456" is looked up as 12345.
  return ref.label_text.empty() ? 2 : ParseInt16(std::string_view(ref.label_text).substr(0, 5)).value;
}

// The compiler writes the first topic with the label, or its fallback
// topic where none has it: the target leads there when it has the label.
int LeadsTo(const Analysis& analysis, const CrossRef& ref) {
  const std::vector<Topic>& topics = analysis.outline.topics;
  // The range test must come before the subscript, since a target may be negative or past the last
  // topic. If a reference names label 7 and its target is a topic labelled 30, the labels differ
  // and the result is -1.
  bool found = ref.target >= 0 && static_cast<std::size_t>(ref.target) < topics.size() &&
               topics[static_cast<std::size_t>(ref.target)].label == RefLabel(ref);
  return found ? ref.target : -1;
}

int TargetOf(const Analysis& analysis, const Spot& spot) {
  const Outline& outline = analysis.outline;
  switch (spot.kind) {
    case SpotKind::kCrossRef:
      return LeadsTo(analysis, outline.refs[spot.item]);
    case SpotKind::kIndexLine:
      return outline.index[spot.item].target;
    case SpotKind::kLabelLine:
      // The item is the topic's place in the list, which is also its number, as topics are
      // numbered in the order of their label lines.
      return static_cast<int>(spot.item);
    case SpotKind::kNothing:
      break;
  }
  return -1;
}

LeadTable LeadsByTopic(const Analysis& analysis) {
  const Outline& outline = analysis.outline;
  // Merged in line order, so that every list reads from the top.
  std::vector<std::pair<int, Lead>> leads;
  leads.reserve(outline.refs.size() + outline.index.size());
  std::size_t r = 0;
  std::size_t x = 0;
  while (r < outline.refs.size() || x < outline.index.size()) {
    // On a shared line the cross reference goes before the index line.
    bool take_ref = x == outline.index.size() ||
                    (r < outline.refs.size() && outline.refs[r].line <= outline.index[x].line);
    if (take_ref) {
      leads.emplace_back(LeadsTo(analysis, outline.refs[r]), Lead{false, static_cast<std::uint32_t>(r)});
      ++r;
    } else {
      leads.emplace_back(outline.index[x].target, Lead{true, static_cast<std::uint32_t>(x)});
      ++x;
    }
  }
  std::size_t topics = outline.topics.size();
  // Leads without a topic are left out of both the counting and the filling pass; the two must
  // agree, or the slots would not match.
  auto counts = [&](int target) { return target >= 0 && static_cast<std::size_t>(target) < topics; };
  LeadTable table;
  // A counting sort: the leads of topic t end up in list[starts[t]] up to, but not including,
  // list[starts[t + 1]]. For three topics and targets 2, 0, 2, -1 the counts are 0, 1, 0, 2 and
  // the running sums 0, 1, 1, 3, so topic 1 has an empty range.
  table.starts.assign(topics + 1, 0);
  for (const auto& [target, lead] : leads) {
    if (counts(target)) ++table.starts[static_cast<std::size_t>(target) + 1];
  }
  for (std::size_t t = 0; t < topics; ++t) table.starts[t + 1] += table.starts[t];
  table.list.resize(table.starts[topics]);
  // A separate copy of the starts moves forward as slots fill, so that the table's own starts
  // remain the range bounds.
  std::vector<std::uint32_t> next(table.starts.begin(), table.starts.end() - 1);
  for (const auto& [target, lead] : leads) {
    if (counts(target)) table.list[next[static_cast<std::size_t>(target)]++] = lead;
  }
  return table;
}

Extent ExtentOf(const Outline& outline, const Lead& lead) {
  if (lead.index_line) {
    const IndexLine& entry = outline.index[lead.item];
    return Extent{entry.line, entry.label_first_column, entry.label_last_column};
  }
  const CrossRef& ref = outline.refs[lead.item];
  return Extent{ref.line, ref.first_column, RefEnd(ref)};
}

Extent LabelExtentOf(const Outline& outline, const Lead& lead) {
  // For an index line the extent is already that of its label.
  if (lead.index_line) return ExtentOf(outline, lead);
  const CrossRef& ref = outline.refs[lead.item];
  return Extent{ref.line, ref.label_first_column, ref.label_last_column};
}

int TopicWithLabel(const Outline& outline, std::int16_t label) {
  // Topics stand in source order, not label order, hence the scan from the front; of duplicates
  // the first wins.
  for (const Topic& topic : outline.topics) {
    if (topic.label == label) return topic.number;
  }
  return -1;
}

std::string IndexLineFor(const Topic& topic) {
  TitleListing listing;
  // The label goes in unsigned here as in the text below: -1 becomes 65535.
  AddTitle(listing, topic.title, static_cast<std::uint16_t>(topic.label));
  // Tessik's listing line: the entry, three blanks, the label unsigned.
  return std::string(TitleView(listing.titles.front())) + "   " +
         std::to_string(static_cast<std::uint16_t>(topic.label));
}

std::size_t IndexEntryWidth() { return static_cast<std::size_t>(kEntryWidth); }

}  // namespace authoring
