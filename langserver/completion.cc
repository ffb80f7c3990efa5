// Completion: labels with their topics' titles after "~text~:" and at the
// label of an index line; the command words after a "%" that starts a line.
// Labels are offered in the unsigned form, the one a cross reference can
// hold (it takes digits only) and the one Tessik lists.
#include <string>

#include "langserver/feature_support.h"

namespace langserver {
namespace {

constexpr int kKindKeyword = 14;    // CompletionItemKind
constexpr int kKindReference = 18;

constexpr std::string_view kCommands[] = {"OUTFILE", "DESCRIPTION", "INDEX", "END"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// True when `before` (the line up to the cursor, in source characters) ends
// with a closing keyword delimiter, a colon and perhaps digits: the tildes
// before the colon that stand alone are odd in number. Sets `typed` to the
// count of those digits.
bool AfterKeyword(std::string_view before, std::size_t& typed) {
  std::size_t end = before.size();
  while (end > 0 && IsDigit(before[end - 1])) --end;
  typed = before.size() - end;
  if (end < 2 || before[end - 1] != ':' || before[end - 2] != '~') return false;
  std::size_t delimiters = 0;
  for (std::size_t at = 0; at + 1 < end; ++at) {
    if (before[at] != '~') continue;
    bool grouped = (at > 0 && before[at - 1] == '~') || before[at + 1] == '~';
    if (!grouped) ++delimiters;
  }
  bool closing_alone = end < 3 || before[end - 3] != '~';
  return closing_alone && delimiters % 2 == 0;
}

// A large source has thousands of labels; the list holds the first of
// them in number order that begin with the digits typed, and says it is
// incomplete, so that the editor asks again as more digits are typed.
constexpr std::size_t kMostLabelItems = 100;

// Every label that some topic has first (the topics after it with the same
// label cannot be reached), written as a cross reference takes it, that
// begins with `typed`; the `typed` characters before the cursor are
// replaced.
Json LabelItems(const FeatureContext& context, Position cursor, std::string_view typed) {
  Json items = Json::array();
  std::uint32_t typed_units = static_cast<std::uint32_t>(typed.size());
  Range replaced{{cursor.line, cursor.character - typed_units}, cursor};
  bool incomplete = false;
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    int topic = context.analysis.FirstTopic(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    if (topic < 0) continue;
    std::string label = std::to_string(value);
    if (label.compare(0, typed.size(), typed) != 0) continue;
    if (items.size() == kMostLabelItems) {
      incomplete = true;
      break;
    }
    std::string order = std::string(5 - label.size(), '0') + label;
    items.push_back(Json{{"label", label},
                         {"kind", kKindReference},
                         {"detail", ShownTitle(context.outline().topics[static_cast<std::size_t>(topic)])},
                         {"sortText", order},
                         {"filterText", label},
                         {"textEdit", {{"range", RangeJson(replaced)}, {"newText", label}}}});
  }
  return Json{{"isIncomplete", incomplete}, {"items", std::move(items)}};
}

Json CommandItems(Position cursor, std::uint32_t typed_units) {
  Json items = Json::array();
  Range replaced{{cursor.line, cursor.character - typed_units}, cursor};
  for (std::string_view command : kCommands) {
    items.push_back(Json{{"label", command},
                         {"kind", kKindKeyword},
                         {"textEdit", {{"range", RangeJson(replaced)}, {"newText", command}}}});
  }
  return items;
}

bool IsCommandWordStart(std::string_view before) {
  if (before.empty() || before[0] != '%') return false;
  for (char c : before.substr(1)) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) return false;
  }
  return true;
}

}  // namespace

Answer Completion(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Answer{};
  std::optional<Position> cursor = PositionMember(params, "position");
  std::optional<SourcePlace> place = PlaceOf(*context, params);
  if (!cursor || !place) return Answer{};
  std::string_view line = EditorLine(*context, place->line);
  // Digits, tildes, colons and '%' are one unit in every encoding, so the
  // characters typed translate to units one for one.
  std::uint32_t cursor_at = UnitsOf(line, place->column - 1, context->encoding);
  Position at{cursor->line, cursor_at};
  std::string_view before = line.substr(0, 0);
  {
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i + 1 < place->column && bytes < line.size(); ++i) NextCharacter(line, bytes);
    before = line.substr(0, bytes);
  }
  std::size_t typed = 0;
  if (AfterKeyword(before, typed)) {
    return Result(LabelItems(*context, at, before.substr(before.size() - typed)));
  }
  authoring::Spot spot = authoring::SpotAt(context->outline(), place->line, place->column);
  if (spot.kind == authoring::SpotKind::kIndexLine) {
    std::size_t last_blank = before.rfind(' ');
    bool in_label = last_blank != std::string_view::npos && line.find(' ', before.size()) == std::string_view::npos;
    if (in_label) return Result(LabelItems(*context, at, before.substr(last_blank + 1)));
  }
  if (IsCommandWordStart(before)) {
    return Result(CommandItems(at, static_cast<std::uint32_t>(before.size() - 1)));
  }
  return Result(Json::array());
}

}  // namespace langserver
