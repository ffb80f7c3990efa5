// What every feature request starts with: the open document, its current
// analysis and the source place that the request names.
#pragma once

#include <optional>

#include "langserver/editor_places.h"
#include "langserver/handlers.h"
#include "authoring/queries.h"

namespace langserver {

struct FeatureContext {
  const Document& document;
  const authoring::Analysis& analysis;
  PositionEncoding encoding;
  const authoring::Outline& outline() const { return analysis.outline; }
};

/// The context of params.textDocument.uri; nothing when it is not open.
std::optional<FeatureContext> ContextOf(ServerState& state, const Json* params);

/// params.position as a source place; nothing when it is missing or lies
/// past the document's last line.
std::optional<SourcePlace> PlaceOf(const FeatureContext& context, const Json* params);

/// The label line of a topic as a location.
Json LabelLineLocation(const FeatureContext& context, int topic);
/// A cross reference or an index line as a location.
Json LeadLocation(const FeatureContext& context, const authoring::Lead& lead);

/// A source line's text in the editor's characters.
std::string_view EditorLine(const FeatureContext& context, std::uint32_t line);

/// The editor's text of columns `first_column` to `last_column` of a line.
std::string ExtentText(const FeatureContext& context, const authoring::Extent& extent);

/// The topic's title for showing: its trailing blanks dropped.
std::string ShownTitle(const authoring::Topic& topic);

}  // namespace langserver
