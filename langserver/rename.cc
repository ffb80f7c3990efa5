// Renaming a topic's label: its label line and every cross reference and
// index line that leads to it. Label and index lines get the label as the
// author typed it ($40 stays $40); cross references, which take only
// digits, its unsigned decimal number.
#include <string>

#include "common/number.h"
#include "langserver/feature_support.h"
#include "langserver/protocol.h"

namespace langserver {
namespace {

constexpr char kWhereToRename[] =
    "Only a topic's label can be renamed: place the cursor on a label line, or on the label of a cross "
    "reference or an index line";

// Where the number of a label line stands: after the '%' and any blanks,
// up to the end of the line (nothing may follow the digits).
authoring::Extent LabelLineNumber(const FeatureContext& context, const authoring::Topic& topic) {
  std::string_view line = EditorLine(context, topic.label_line);
  std::uint32_t first = 2;
  while (first <= line.size() && line[first - 1] == ' ') ++first;
  return authoring::Extent{topic.label_line, first, static_cast<std::uint32_t>(line.size())};
}

struct RenameSpot {
  int topic = -1;
  authoring::Extent label;   // where the label text stands
  std::string refusal;  // why nothing can be renamed here
};

RenameSpot RenameSpotAt(const FeatureContext& context, SourcePlace place) {
  const authoring::Outline& outline = context.outline();
  authoring::Spot spot = authoring::SpotAt(outline, place.line, place.column);
  RenameSpot result;
  if (spot.kind == authoring::SpotKind::kLabelLine) {
    result.topic = static_cast<int>(spot.item);
    result.label = LabelLineNumber(context, outline.topics[spot.item]);
    return result;
  }
  if ((spot.kind != authoring::SpotKind::kCrossRef && spot.kind != authoring::SpotKind::kIndexLine) || !spot.on_label) {
    result.refusal = kWhereToRename;
    return result;
  }
  authoring::Lead lead{spot.kind == authoring::SpotKind::kIndexLine, spot.item};
  result.label = authoring::LabelExtentOf(outline, lead);
  result.topic = authoring::TargetOf(context.analysis, spot);
  if (result.topic < 0) result.refusal = "This label leads to no topic, so there is nothing to rename";
  return result;
}

// A label in the label syntax: an optional sign, then decimal digits of a
// signed 16-bit number (-32768 to 32767) or '$' and at most four
// hexadecimal digits' worth. A decimal number from 32768 to 65535 is
// refused with what the compiler would make of it: 60002 would be read as
// -5534. Empty when the text is a label, else why it is none.
std::string WhyNoLabel(std::string_view text) {
  ParsedNumber parsed = ParseInt16(text);
  if (text.empty() || text.front() == ' ' || !parsed.Ok()) {
    return "A label is a 16-bit number, decimal or '$' and hexadecimal digits, not \"" + std::string(text) + "\"";
  }
  bool hexadecimal = text.find('$') != std::string_view::npos;
  bool past_signed = !hexadecimal && parsed.value < 0 && text.front() != '-';
  if (parsed.within_16_bits && !past_signed) return "";
  std::string why = "Label " + std::string(text) + " is no 16-bit number: a label is -32768 to 32767, or $0 to $FFFF";
  if (parsed.within_16_bits) why += "; the compiler would read it as " + std::to_string(parsed.value);
  return why;
}

// The label as a cross reference writes it, which takes only digits: the
// unsigned number. Label and index lines get the label as the author typed it.
std::string CrossRefLabel(std::int16_t label) { return std::to_string(static_cast<std::uint16_t>(label)); }

std::string SourceText(const FeatureContext& context, const authoring::Extent& extent) {
  return ExtentText(context, extent);
}

Json Edit(const FeatureContext& context, const authoring::Extent& extent, const std::string& text) {
  Range range = RangeOfColumns(context.document, extent.line, extent.first_column, extent.last_column,
                               context.encoding);
  return Json{{"range", RangeJson(range)}, {"newText", text}};
}

std::int16_t LeadLabel(const FeatureContext& context, const authoring::Lead& lead) {
  std::string text = SourceText(context, authoring::LabelExtentOf(context.outline(), lead));
  // A cross reference counts its first five digits.
  if (!lead.index_line) text = text.substr(0, 5);
  return ParseInt16(text).value;
}

}  // namespace

Answer PrepareRename(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Refuse(kRequestFailed, "The document is not open");
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  if (!place) return Refuse(kRequestFailed, kWhereToRename);
  RenameSpot spot = RenameSpotAt(*context, *place);
  if (!spot.refusal.empty()) return Refuse(kRequestFailed, spot.refusal);
  Range range = RangeOfColumns(context->document, spot.label.line, spot.label.first_column, spot.label.last_column,
                               context->encoding);
  return Result(Json{{"range", RangeJson(range)}, {"placeholder", SourceText(*context, spot.label)}});
}

Answer Rename(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Refuse(kRequestFailed, "The document is not open");
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  std::optional<std::string_view> new_name = StringMember(params, "newName");
  if (!place || !new_name) return Refuse(kInvalidParams, "rename needs a position and a new name");
  RenameSpot spot = RenameSpotAt(*context, *place);
  if (!spot.refusal.empty()) return Refuse(kRequestFailed, spot.refusal);
  if (std::string why = WhyNoLabel(*new_name); !why.empty()) return Refuse(kRequestFailed, why);
  std::int16_t label = ParseInt16(*new_name).value;
  const authoring::Outline& outline = context->outline();
  const authoring::Topic& topic = outline.topics[static_cast<std::size_t>(spot.topic)];
  for (const authoring::Topic& other : outline.topics) {
    if (other.label == label && other.number != topic.number) {
      return Refuse(kRequestFailed, "Label " + std::string(*new_name) + " is already used by topic " +
                                        std::to_string(other.number) + " (line " +
                                        std::to_string(other.label_line) + ")");
    }
  }
  Json edits = Json::array();
  authoring::Extent number = LabelLineNumber(*context, topic);
  std::string typed(*new_name);
  edits.push_back(Edit(*context, number, typed));
  for (const authoring::Lead& lead : context->analysis.leads.To(topic.number)) {
    // A cross reference that leads here only as the compiler's fallback
    // does not name the label, and keeps what it has.
    if (LeadLabel(*context, lead) != topic.label) continue;
    authoring::Extent extent = authoring::LabelExtentOf(outline, lead);
    edits.push_back(Edit(*context, extent, lead.index_line ? typed : CrossRefLabel(label)));
  }
  return Result(Json{{"changes", {{context->document.uri, edits}}}});
}

}  // namespace langserver
