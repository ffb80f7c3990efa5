// The quick fix for a topic that nothing reaches: an index line for its
// title under %INDEX, in the form and at the place that Tessik's listing
// gives it.
#include <string>

#include "common/keyword_order.h"
#include "common/text.h"
#include "langserver/feature_support.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

constexpr std::string_view kNeverReached = "unreached";  // the check's name

bool SortsBefore(std::string_view a, std::string_view b) {
  return CompareKeywords(a, b) < 0;
}

// The first line end decides for the whole document: "\r\n" only when both characters stand there
// together, "\n" for anything else, also for a text of one line without an end.
std::string LineEnd(const Document& document) {
  std::size_t first_end = document.text.find_first_of("\r\n");
  return first_end != std::string::npos && document.text.compare(first_end, 2, "\r\n") == 0 ? "\r\n" : "\n";
}

bool IsCommandLine(std::string_view line) {
  return !line.empty() && line[0] == '%';
}

// Where the new line goes: before the first line of the first index section
// whose entry sorts after it, or after the section's last line. Nothing
// when the source has no %INDEX line.
std::optional<std::uint32_t> InsertionLine(const FeatureContext& context, std::string_view entry) {
  const authoring::Outline& outline = context.outline();
  if (outline.index_line == 0) return std::nullopt;
  // The last line known to belong to the section; the index lines must come in ascending order for
  // the scan below to work.
  std::uint32_t after = outline.index_line;
  for (const authoring::IndexLine& line : outline.index) {
    if (line.line <= outline.index_line) continue;
    bool left_section = false;
    // Other lines may stand between two entries, but a command line there ends the section, so the
    // entries behind it belong elsewhere.
    for (std::uint32_t between = after + 1; between < line.line; ++between) {
      left_section = left_section || IsCommandLine(EditorLine(context, between));
    }
    if (left_section) break;
    std::string existing;
    AppendSourceLine(existing, EditorLine(context, line.line));
    // Cuts off the label and fills a short line with blanks, so that both sides are compared at
    // the same width.
    existing.resize(authoring::IndexEntryWidth(), ' ');  // the entry part of a listing line
    // An entry equal to an existing one goes after it, since only a strictly smaller one stops
    // here.
    if (SortsBefore(entry, existing)) return line.line;
    after = line.line;
  }
  return after + 1;
}

// `before_line` counts from 1, editor positions from 0. In a document of 20 lines, 20 inserts at
// the start of line index 19, with the line end after the text; 21 lies past the last line, so the
// text goes to that line's end, with the line end before it.
Json InsertEdit(const FeatureContext& context, std::uint32_t before_line, const std::string& text) {
  std::string end = LineEnd(context.document);
  std::uint32_t lines = static_cast<std::uint32_t>(context.document.starts.size());
  if (before_line <= lines) {
    Position at{before_line - 1, 0};
    return Json{{"range", RangeJson(Range{at, at})}, {"newText", text + end}};
  }
  Range last = RangeOfLine(context.document, lines, context.encoding);
  return Json{{"range", RangeJson(Range{last.end, last.end})}, {"newText", end + text}};
}

// Used when there is no %INDEX line. Without an %END line the result is one past the last line,
// which InsertEdit turns into an append.
std::uint32_t EndLine(const FeatureContext& context) {
  std::uint32_t lines = static_cast<std::uint32_t>(context.document.starts.size());
  for (std::uint32_t line = 1; line <= lines; ++line) {
    std::string_view text = EditorLine(context, line);
    if (text.size() == 4 && EqualsUpper(text, "%END")) return line;
  }
  return lines + 1;
}

Json IndexLineAction(const FeatureContext& context, const authoring::Topic& topic, const Json& diagnostics) {
  std::string line = authoring::IndexLineFor(topic);
  std::optional<std::uint32_t> place = InsertionLine(context, std::string_view(line).substr(0, authoring::IndexEntryWidth()));
  // Without a section to join, the edit brings its own %INDEX line. InsertEdit adds the outer line
  // end, so only the one between the two lines is written here.
  Json edit = place ? InsertEdit(context, *place, EditorText(line))
                    : InsertEdit(context, EndLine(context), "%INDEX" + LineEnd(context.document) + EditorText(line));
  return Json{{"title", "Add an index line for topic " + std::to_string(topic.number) + " (" +
                            ShownTitle(topic) + ")"},
              {"kind", "quickfix"},
              {"diagnostics", diagnostics},
              {"edit", {{"changes", {{context.document.uri, Json::array({edit})}}}}}};
}

}  // namespace

Answer CodeActions(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  std::optional<Range> range = RangeMember(params, "range");
  if (!context || !range) return Result(Json::array());
  const authoring::Outline& outline = context->outline();
  Json actions = Json::array();
  for (const authoring::Finding& finding : context->analysis.findings) {
    if (finding.check != kNeverReached) continue;
    if (finding.line < range->start.line + 1 || finding.line > range->end.line + 1) continue;
    // The binary search needs the topics in order of their label lines. It yields the first topic
    // at or after the finding's line, so the check below drops a finding that is on no label line.
    auto topic = std::lower_bound(outline.topics.begin(), outline.topics.end(), finding.line,
                                  [](const authoring::Topic& t, std::uint32_t l) { return t.label_line < l; });
    if (topic == outline.topics.end() || topic->label_line != finding.line) continue;
    // The editor's own diagnostics for the finding, when it sent them.
    Json matching = Json::array();
    if (const Json* sent = Member(Member(params, "context"), "diagnostics"); sent && sent->is_array()) {
      for (const Json& diagnostic : *sent) {
        if (StringMember(&diagnostic, "code") == kNeverReached) matching.push_back(diagnostic);
      }
    }
    actions.push_back(IndexLineAction(*context, *topic, matching));
  }
  return Result(actions);
}

}  // namespace langserver
