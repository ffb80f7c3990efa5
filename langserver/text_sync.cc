// didOpen, didChange, didSave, didClose: the store follows the editor's
// text; every change makes the document's diagnostics due.
#include <utility>

#include "langserver/analysis.h"
#include "langserver/handlers.h"

namespace langserver {
namespace {

std::optional<std::string_view> DocumentUri(const Json* params) {
  return StringMember(Member(params, "textDocument"), "uri");
}

}  // namespace

// An open without a uri or a text changes nothing; a missing version counts as 0.
void DidOpen(ServerState& state, const Json* params) {
  const Json* item = Member(params, "textDocument");
  std::optional<std::string_view> uri = StringMember(item, "uri");
  std::optional<std::string_view> text = StringMember(item, "text");
  if (!uri || !text) return;
  std::int64_t version = IntegerMember(item, "version").value_or(0);
  Document document = MakeDocument(*uri, version, std::string(*text));
  // try_emplace leaves a document already held under this uri as it is, so its revision can still
  // be read. The new one must take its number before it is moved in: opened again at revision 7,
  // the document goes on at 8.
  auto [place, added] = state.documents.try_emplace(std::string(*uri));
  document.revision = place->second.revision + 1;
  place->second = std::move(document);
  state.line_end_findings[std::string(*uri)] = LineEndFindings(PathOfUri(*uri));
  MarkDiagnosticsDue(state, *uri, Due::kAtOnce);
}

void DidChange(ServerState& state, const Json* params) {
  std::optional<std::string_view> uri = DocumentUri(params);
  const Json* changes = Member(params, "contentChanges");
  if (!uri || !changes || !changes->is_array()) return;
  auto found = state.documents.find(*uri);
  if (found == state.documents.end()) return;
  Document& document = found->second;
  // The changes apply in order, each to the text the one before it left, as the protocol counts
  // their ranges. One without a range stands for the whole text.
  for (const Json& change : *changes) {
    std::optional<std::string_view> text = StringMember(&change, "text");
    if (!text) continue;
    std::optional<Range> range = RangeMember(&change, "range");
    if (!range && Member(change, "range")) continue;  // a range we cannot read changes nothing
    ApplyChange(document, range, *text, state.encoding);
  }
  // Without a version in the message the document keeps the one it had.
  if (std::optional<std::int64_t> version = IntegerMember(Member(params, "textDocument"), "version")) {
    document.version = *version;
  }
  MarkDiagnosticsDue(state, *uri, Due::kAfterQuiet);
}

// Only the uri is used: the held text already follows the editor through the changes, so a save
// leaves it alone.
void DidSave(ServerState& state, const Json* params) {
  std::optional<std::string_view> uri = DocumentUri(params);
  if (!uri) return;
  auto found = state.documents.find(*uri);
  if (found == state.documents.end()) return;
  // The file on disk changed: its line ends are read again.
  state.line_end_findings[std::string(*uri)] = LineEndFindings(PathOfUri(*uri));
  MarkDiagnosticsDue(state, *uri, Due::kAtOnce);
}

void DidClose(ServerState& state, const Json* params) {
  std::optional<std::string_view> uri = DocumentUri(params);
  if (!uri) return;
  auto found = state.documents.find(*uri);
  if (found == state.documents.end()) return;
  // `found` is invalid from here on; the lookups below go by the uri from the message.
  state.documents.erase(found);
  if (auto analysis = state.analyses.find(*uri); analysis != state.analyses.end()) state.analyses.erase(analysis);
  if (auto lines = state.line_end_findings.find(*uri); lines != state.line_end_findings.end()) {
    state.line_end_findings.erase(lines);
  }
  // A check still waiting for its quiet time is dropped, so it does not come due for a closed
  // document.
  if (auto due = state.diagnostics_due.find(*uri); due != state.diagnostics_due.end()) {
    state.diagnostics_due.erase(due);
  }
  // The editor keeps showing diagnostics until they are replaced, so an empty list clears them.
  Notify(state, "textDocument/publishDiagnostics", Json{{"uri", *uri}, {"diagnostics", Json::array()}});
}

}  // namespace langserver
