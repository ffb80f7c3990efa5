// What a report of Movrel's or a finding tells an author beyond its words:
// the columns of the cross reference or label it is about, what the reader
// of the help file gets instead, where the first of a duplicate stands, the
// title of the topic concerned, and a limit of the help file with the
// source's size. The report lines stay Movrel's; the fronts that can carry
// more (Helplint's JSON, Helpls's diagnostics) carry these. Texts are the
// source's bytes (titles in the IDE's code page).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/analysis.h"

namespace authoring {

struct Place {
  std::uint32_t line = 0;
  std::uint32_t first_column = 0, last_column = 0;  // inclusive; 0, 0 for the whole line
};

struct Explanation {
  std::uint32_t first_column = 0, last_column = 0;  // on the report's line; 0, 0 for the whole line
  std::string instead;         // what the reader gets instead; empty when nothing is said
  std::optional<Place> first;  // the first of a duplicate label or keyword
  std::string title;           // the title of the topic concerned
  std::uint32_t limit = 0;     // a limit of the help file, with the source's size; 0 when none
  std::uint32_t size = 0;
};

/// One for each of analysis.outline.reports, in their order.
std::vector<Explanation> ExplainReports(const Analysis& analysis);

/// One for each of `findings` (analysis.findings, or the line-end check's).
std::vector<Explanation> ExplainFindings(const Analysis& analysis, const std::vector<Finding>& findings);

}  // namespace authoring
