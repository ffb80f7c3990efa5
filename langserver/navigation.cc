// Go to definition, find references and hover: where a cross reference or
// an index line leads, and what leads to a topic.
#include <string>

#include "langserver/feature_support.h"

namespace langserver {
namespace {

constexpr std::uint32_t kHoverLines = 4;  // topic lines shown after the title

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string TopicSummary(const FeatureContext& context, int topic_number) {
  const authoring::Topic& topic = context.outline().topics[static_cast<std::size_t>(topic_number)];
  std::string text = "Topic " + std::to_string(topic.number) + ": " + ShownTitle(topic);
  // The lines after the title, as far as the topic goes.
  std::uint32_t first = topic.first_line + 1;
  std::uint32_t last = std::min(topic.last_line, first + kHoverLines - 1);
  // With the loop's own line break this makes a blank line below the heading; it is left out when
  // no lines follow.
  if (first <= last) text += "\n";
  for (std::uint32_t line = first; line <= last; ++line) {
    text += "\n";
    text += EditorLine(context, line);
  }
  return text;
}

// Sent as plain text so that characters of the help source are not taken for Markdown.
Json PlainHover(const std::string& text) {
  return Json{{"contents", {{"kind", "plaintext"}, {"value", text}}}};
}

}  // namespace

Answer Definition(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Answer{};
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  if (!place) return Answer{};
  authoring::Spot spot = authoring::SpotAt(context->outline(), place->line, place->column);
  // A label line has a target as well, its own topic, so the kind must be tested or the jump would
  // lead to where the cursor already is.
  if (spot.kind != authoring::SpotKind::kCrossRef && spot.kind != authoring::SpotKind::kIndexLine) return Answer{};
  int target = authoring::TargetOf(context->analysis, spot);
  // A negative target means that the reference leads to no topic; it must not be used as an index.
  if (target < 0) return Answer{};
  return Result(LabelLineLocation(*context, target));
}

Answer References(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  // Finding nothing is answered with an empty list here, where Definition and Hover give an empty
  // Answer.
  if (!context) return Result(Json::array());
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  if (!place) return Result(Json::array());
  // On a cross reference or index line this is the topic it leads to, on a label line the topic
  // itself, so the search works from either end.
  int target = authoring::TargetOf(context->analysis, authoring::SpotAt(context->outline(), place->line, place->column));
  Json locations = Json::array();
  if (target < 0) return Result(locations);
  // A missing flag, or one that is no boolean, counts as false. When asked for, the label line
  // comes first in the list.
  if (BoolMember(Member(params, "context"), "includeDeclaration").value_or(false)) {
    locations.push_back(LabelLineLocation(*context, target));
  }
  for (const authoring::Lead& lead : context->analysis.leads.To(static_cast<std::size_t>(target))) {
    locations.push_back(LeadLocation(*context, lead));
  }
  return Result(locations);
}

Answer Hover(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Answer{};
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  if (!place) return Answer{};
  authoring::Spot spot = authoring::SpotAt(context->outline(), place->line, place->column);
  // Looked up once for all kinds; it may be negative for a reference or index line, which is then
  // told to the user rather than left without a hover.
  int target = authoring::TargetOf(context->analysis, spot);
  switch (spot.kind) {
    case authoring::SpotKind::kCrossRef:
    case authoring::SpotKind::kIndexLine:
      return Result(PlainHover(target < 0 ? std::string("Leads to no topic") : TopicSummary(*context, target)));
    case authoring::SpotKind::kLabelLine: {
      std::size_t leads = context->analysis.leads.To(static_cast<std::size_t>(target)).size();
      return Result(PlainHover("Topic " + std::to_string(target) + ", reached from " +
                               Plural(leads, "place", "places")));
    }
    // Listed by name instead of a default, so that a compiler checking switches can point out a
    // kind added later.
    case authoring::SpotKind::kNothing:
      break;
  }
  return Answer{};
}

}  // namespace langserver
