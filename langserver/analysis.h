// What the server knows of one version of a document: its source bytes,
// the outline (topics, cross references, index lines, Movrel's reports) and
// Helplint's findings, with the lookups that the features need.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/checks.h"
#include "authoring/outline.h"

namespace langserver {

struct Document;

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
  std::uint64_t revision = 0;  // of the document text it was made from
  authoring::Outline outline;  // its source: the text as the compiler reads it
  // Where each line starts in outline.source, the lines the compiler does
  // not read included.
  std::vector<std::uint32_t> byte_starts;
  std::vector<authoring::Finding> findings;
  LeadTable leads;  // per topic number: what leads there, in source order
  std::vector<std::int32_t> first_topic;  // label + 32768: the first topic with it, or -1

  int FirstTopic(std::int16_t label) const { return first_topic[static_cast<std::size_t>(label + 32768)]; }
};

/// Analyses the document's current text.
Analysis Analyse(const Document& document);

/// What follows from the outline: the checks' findings and the lookups.
void FinishAnalysis(Analysis& analysis);

/// Line-end findings of the file behind `path`; empty when it cannot be read.
std::vector<authoring::Finding> LineEndFindings(const std::string& path);

}  // namespace langserver
