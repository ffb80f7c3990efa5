/*
 * Feature requests get their document and analysis through ContextOf, then check the cursor with
 * PlaceOf; the other functions turn what the analysis holds into locations and text for the
 * editor. A FeatureContext only refers to the document and the analysis, so it must not outlive
 * either.
 */
#include "langserver/feature_support.h"

#include "langserver/source_text.h"

namespace langserver {

std::optional<FeatureContext> ContextOf(ServerState& state, const Json* params) {
  std::optional<std::string_view> uri = StringMember(Member(params, "textDocument"), "uri");
  if (!uri) return std::nullopt;
  const authoring::Analysis* analysis = CurrentAnalysis(state, *uri);
  if (!analysis) return std::nullopt;
  // The lookup is not checked: it relies on an analysis existing only for a document in
  // `state.documents`.
  return FeatureContext{state.documents.find(*uri)->second, *analysis, state.encoding};
}

std::optional<SourcePlace> PlaceOf(const FeatureContext& context, const Json* params) {
  std::optional<Position> position = PositionMember(params, "position");
  // Lines count from 0, so a line equal to the number of starts is already past the end.
  if (!position || position->line >= context.document.starts.size()) return std::nullopt;
  return SourcePlaceOf(context.document, *position, context.encoding);
}

Json LabelLineLocation(const FeatureContext& context, int topic) {
  // `topic` indexes the outline unchecked; a negative number must be ruled out by the caller.
  const authoring::Topic& target = context.outline().topics[static_cast<std::size_t>(topic)];
  return LocationJson(context.document.uri, RangeOfLine(context.document, target.label_line, context.encoding));
}

Json LeadLocation(const FeatureContext& context, const authoring::Lead& lead) {
  authoring::Extent extent = authoring::ExtentOf(context.outline(), lead);
  return LocationJson(context.document.uri, RangeOfColumns(context.document, extent.line, extent.first_column,
                                                           extent.last_column, context.encoding));
}

std::string_view EditorLine(const FeatureContext& context, std::uint32_t line) {
  if (line == 0) return {};
  return LineText(context.document.text, context.document.starts, line - 1);
}

// `at` counts bytes while `column` counts characters from 1. Columns 2 to 3 of "abcd" skip one
// character and give "bc"; an extent past the line's end is cut short or empty.
std::string ExtentText(const FeatureContext& context, const authoring::Extent& extent) {
  std::string_view line = EditorLine(context, extent.line);
  std::size_t at = 0;
  std::uint32_t column = 1;
  for (; column < extent.first_column && at < line.size(); ++column) NextCharacter(line, at);
  std::size_t begin = at;
  for (; column <= extent.last_column && at < line.size(); ++column) NextCharacter(line, at);
  return std::string(line.substr(begin, at - begin));
}

// A title of blanks alone comes out empty.
std::string ShownTitle(const authoring::Topic& topic) {
  std::string title = EditorText(topic.title);
  while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) title.pop_back();
  return title;
}

}  // namespace langserver
