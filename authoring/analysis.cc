/*
 * Turns an outline into a full Analysis. The two entry points differ in how the outline is filled,
 * from text already held or from a file, and then share one finishing step that derives the label
 * table, findings and leads from it.
 */
#include "authoring/analysis.h"

#include <algorithm>

#include "authoring/queries.h"

namespace authoring {
namespace {

std::vector<std::pair<std::int16_t, std::uint16_t>> FirstTopics(const Outline& outline) {
  std::vector<std::pair<std::int16_t, std::uint16_t>> firsts;
  firsts.reserve(outline.topics.size());
  for (const Topic& topic : outline.topics) firsts.emplace_back(topic.label, topic.number);
  // Topics come in number order: of equal labels, the first stays.
  std::stable_sort(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Labels 5, 3, 5 for topics 0, 1, 2 sort to (3,1), (5,0), (5,2) and leave (3,1), (5,0).
  firsts.erase(std::unique(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               firsts.end());
  firsts.shrink_to_fit();
  return firsts;
}

}  // namespace

int Analysis::FirstTopic(std::int16_t label) const {
  auto found = std::lower_bound(first_topics.begin(), first_topics.end(), label,
                                [](const auto& entry, std::int16_t l) { return entry.first < l; });
  // The search stops at the next higher label when this one is absent, hence the equality test.
  return found != first_topics.end() && found->first == label ? found->second : -1;
}

void FinishAnalysis(Analysis& analysis) {
  analysis.first_topics = FirstTopics(analysis.outline);
  analysis.findings = RunChecks(analysis.outline.source, analysis.outline, analysis.checks);
  analysis.leads = LeadsByTopic(analysis);
}

void AnalyseSource(Analysis& analysis, std::string_view name) {
  RereadOutline(analysis.outline, name);
  FinishAnalysis(analysis);
}

bool AnalyseFile(const std::string& path, Analysis& analysis, std::string_view name) {
  // On failure the outline has been reset, but the findings, leads and first topics are not
  // rebuilt.
  if (!ReadOutlineFile(path, analysis.outline, name)) return false;
  FinishAnalysis(analysis);
  return true;
}

}  // namespace authoring
