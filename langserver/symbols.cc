// Document symbols (the topics, the index section, the description) and
// inlay hints (where each cross reference and index line leads).
#include <string>

#include "langserver/feature_support.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

// SymbolKind values.
constexpr int kSymbolModule = 2;
constexpr int kSymbolArray = 18;
constexpr int kSymbolString = 15;

// One DocumentSymbol, written as JSON: a source has up to thousands.
void AppendSymbol(std::string& out, std::string_view name, std::string_view detail, int kind, Range range,
                  Range selection) {
  // The array text starts as "[", so a length of 1 means no symbol has been written yet and the
  // comma is left out. Later symbols each put their comma in front, so the closing bracket never
  // follows one.
  out += out.size() > 1 ? ",{\"name\":" : "{\"name\":";
  out += JsonString(name);
  out += ",\"detail\":";
  out += JsonString(detail);
  out += ",\"kind\":" + std::to_string(kind) + ",\"range\":";
  AppendRangeJson(out, range);
  // The protocol wants the selection range to lie inside the full range; callers keep this by
  // passing the first line of the range, or the same line twice.
  out += ",\"selectionRange\":";
  AppendRangeJson(out, selection);
  out += "}";
}

Range LinesRange(const FeatureContext& context, std::uint32_t first, std::uint32_t last) {
  Range start = RangeOfLine(context.document, first, context.encoding);
  Range end = RangeOfLine(context.document, std::max(first, last), context.encoding);
  return Range{start.start, end.end};
}

// The index section: from its %INDEX line to its last index line.
std::uint32_t IndexSectionEnd(const authoring::Outline& outline) {
  // Starting from the %INDEX line makes a section without entries end on that line. Entries
  // recorded above it do not count.
  std::uint32_t last = outline.index_line;
  for (const authoring::IndexLine& entry : outline.index) {
    if (entry.line > outline.index_line) last = std::max(last, entry.line);
  }
  return last;
}

}  // namespace

// Writes the symbols in a fixed order (description, topics, index), whatever their order in the
// source. The finished text goes out in the answer's last member with a null Json beside it; only
// the answer without a context uses the Json.
Answer DocumentSymbols(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Answer{Json::array(), 0, {}, {}};
  const authoring::Outline& outline = context->outline();
  std::string symbols = "[";
  if (outline.description_line > 0) {
    Range line = RangeOfLine(context->document, outline.description_line, context->encoding);
    std::string text = outline.description.empty() ? "(empty)" : EditorText(outline.description);
    AppendSymbol(symbols, text, "%DESCRIPTION", kSymbolString, line, line);
  }
  for (const authoring::Topic& topic : outline.topics) {
    std::string title = ShownTitle(topic);
    // The line's first character is dropped and '%' put in its place, so the label line must hold
    // at least one character: substr(1) throws on an empty one.
    std::string label = "%" + std::string(EditorLine(*context, topic.label_line).substr(1));
    // The protocol does not allow an empty symbol name, so an untitled topic goes by its label.
    if (title.empty()) title = label;
    AppendSymbol(symbols, title, label, kSymbolModule, LinesRange(*context, topic.label_line, topic.last_line),
                 RangeOfLine(context->document, topic.label_line, context->encoding));
  }
  if (outline.index_line > 0) {
    AppendSymbol(symbols, "Index", std::to_string(outline.index.size()) + " lines", kSymbolArray,
                 LinesRange(*context, outline.index_line, IndexSectionEnd(outline)),
                 RangeOfLine(context->document, outline.index_line, context->encoding));
  }
  symbols += "]";
  return Answer{Json(), 0, {}, std::move(symbols)};
}

Answer InlayHints(ServerState& state, const Json* params) {
  std::optional<FeatureContext> context = ContextOf(state, params);
  if (!context) return Result(Json::array());
  std::optional<Range> range = RangeMember(params, "range");
  std::uint32_t first_line = range ? range->start.line + 1 : 1;
  std::uint32_t last_line = range ? range->end.line + 1 : 0xFFFFFFFFu;
  const authoring::Outline& outline = context->outline();
  Json hints = Json::array();
  // A negative target means that no topic is reached; any other must be a valid index into the
  // outline's topics.
  auto add = [&](std::uint32_t line, std::uint32_t after_column, int target) {
    if (line < first_line || line > last_line) return;
    std::string label = target < 0 ? "leads nowhere"
                                   : ShownTitle(outline.topics[static_cast<std::size_t>(target)]);
    Range at = RangeOfColumns(context->document, line, after_column, after_column, context->encoding);
    hints.push_back(Json{{"position", PositionJson(at.end)}, {"label", label}, {"paddingLeft", true}});
  };
  // Both lists are in line order; only the lines asked for are visited.
  auto ref = std::lower_bound(outline.refs.begin(), outline.refs.end(), first_line,
                              [](const authoring::CrossRef& r, std::uint32_t l) { return r.line < l; });
  for (; ref != outline.refs.end() && ref->line <= last_line; ++ref) {
    // A last column of 0 marks a reference without a label, which has no place for a hint. The
    // target is worked out here, while an index line already carries its own.
    if (ref->label_last_column > 0) add(ref->line, ref->label_last_column, authoring::LeadsTo(context->analysis, *ref));
  }
  auto entry = std::lower_bound(outline.index.begin(), outline.index.end(), first_line,
                                [](const authoring::IndexLine& x, std::uint32_t l) { return x.line < l; });
  for (; entry != outline.index.end() && entry->line <= last_line; ++entry) {
    if (entry->label_last_column > 0) add(entry->line, entry->label_last_column, entry->target);
  }
  return Result(hints);
}

}  // namespace langserver
