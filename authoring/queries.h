// Questions about an outline that an editor's features ask: what stands at
// a place of the source, where it leads, and what leads to a topic. Lines and
// columns are the source's, from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/analysis.h"

namespace authoring {

enum class SpotKind { kNothing, kCrossRef, kIndexLine, kLabelLine };

struct Spot {
  SpotKind kind = SpotKind::kNothing;
  std::uint32_t item = 0;  // into refs, index or topics, after `kind`
  bool on_label = false;   // on the label of a cross reference or an index line
};

/// What stands at `line`, `column`. A column just past a cross reference or
/// a label still counts as on it, where the editor's cursor then stands.
Spot SpotAt(const Outline& outline, std::uint32_t line, std::uint32_t column);

/// The label a cross reference names as the compiler looks it up: its
/// first five digits, label 2 when it has none.
std::int16_t RefLabel(const CrossRef& ref);

/// Where a cross reference leads: the first topic with its label (with
/// label 2 when it has none), or -1 when no topic has it. The help file
/// then leads to topic number 2 all the same, the compiler's fallback, but
/// to the author that is a reference that leads nowhere.
int LeadsTo(const Analysis& analysis, const CrossRef& ref);

/// The topic that a spot leads to (the label line's own), or -1.
int TargetOf(const Analysis& analysis, const Spot& spot);

/// Every cross reference and index line that leads to each topic.
LeadTable LeadsByTopic(const Analysis& analysis);

/// The line of a lead, and its columns (the whole ~text~:label, or the
/// index line's label).
struct Extent {
  std::uint32_t line = 0;
  std::uint32_t first_column = 0;
  std::uint32_t last_column = 0;  // inclusive
};
Extent ExtentOf(const Outline& outline, const Lead& lead);
/// Where the label text of a lead stands.
Extent LabelExtentOf(const Outline& outline, const Lead& lead);

/// The topic with `label` that the compiler takes (the first), or -1.
int TopicWithLabel(const Outline& outline, std::int16_t label);

/// An index line that leads to `topic` under its title, as Tessik lists
/// it: the entry, IndexEntryWidth() columns, then the label unsigned.
std::string IndexLineFor(const Topic& topic);
std::size_t IndexEntryWidth();

}  // namespace authoring
