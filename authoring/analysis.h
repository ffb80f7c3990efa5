// What a front knows of one version of a source: its bytes and outline
// (topics, cross references, index lines, Movrel's reports), the author's
// findings, what leads to each topic and the first topic of each label.
// Helplint makes one of a file, Helpls one per open document and version.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/checks.h"
#include "authoring/outline.h"

namespace authoring {

// A place that leads to a topic: a cross reference or an index line.
struct Lead {
  bool index_line = false;
  std::uint32_t item = 0;  // into outline.refs or outline.index
};

// What leads to each topic, in one list: the leads to topic t are
// list[starts[t]] up to list[starts[t + 1]], in source order.
struct LeadTable {
  std::vector<std::uint32_t> starts;  // one per topic, and one more
  std::vector<Lead> list;
  std::span<const Lead> To(std::size_t topic) const {
    return std::span<const Lead>(list).subspan(starts[topic], starts[topic + 1] - starts[topic]);
  }
};

struct Analysis {
  std::uint64_t revision = 0;  // of the text it was made from, as its maker counts them
  Outline outline;             // its source: the text as the compiler reads it
  // Where each line starts in outline.source, the lines the compiler does
  // not read included; kept by a maker that edits lines (its lines end in
  // CR LF), empty otherwise.
  std::vector<std::uint32_t> byte_starts;
  CheckOptions checks;  // the checks that made `findings`
  std::vector<Finding> findings;
  LeadTable leads;  // per topic number: what leads there, in source order
  // The labels in use, ascending, each with the first topic that has it.
  std::vector<std::pair<std::int16_t, std::uint16_t>> first_topics;

  /// The first topic with `label`, the one the compiler takes, or -1.
  int FirstTopic(std::int16_t label) const;
};

/// Outlines `analysis.outline.source` (named `name` in the report's file
/// line) and finishes the analysis.
void AnalyseSource(Analysis& analysis, std::string_view name);

/// Reads the file and analyses it; false when it cannot be read.
bool AnalyseFile(const std::string& path, Analysis& analysis, std::string_view name = "");

/// What follows from the outline: the findings, the leads, the labels' topics.
void FinishAnalysis(Analysis& analysis);

}  // namespace authoring
