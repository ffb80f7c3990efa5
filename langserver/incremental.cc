/*
 * Brings an analysis up to date with a document, converting just the edited lines where it can.
 * ConvertEditedLines checks that analysis and edits start from the same revision and fit each
 * other's line counts, then builds the edit for RereadEdit. If either of them finds no fit,
 * Reanalyse analyses the whole document instead.
 */
#include "langserver/incremental.h"

#include <string>

#include "authoring/topic_reread.h"
#include "langserver/analysis.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

// The edited lines converted; false when they do not fit the document.
bool ConvertEditedLines(const authoring::Analysis& analysis, const Document& document, authoring::LineEdit& edit) {
  const EditedLines& edited = document.edited;
  if (analysis.revision == 0 || analysis.revision != document.edits_from || edited.kind != EditedLines::Kind::kSome) {
    return false;
  }
  authoring::Region region{edited.first + 1, edited.last + 1, static_cast<std::uint32_t>(edited.last + 1 - edited.delta),
                           edited.delta};
  if (region.last > document.starts.size() ||
      static_cast<std::int64_t>(document.starts.size()) !=
          static_cast<std::int64_t>(analysis.byte_starts.size()) + region.delta) {
    return false;
  }
  edit.region = region;
  std::string bytes;
  for (std::uint32_t line = region.first; line <= region.last; ++line) {
    bytes.clear();
    AppendSourceLine(bytes, LineText(document.text, document.starts, line - 1));
    edit.AddLine(bytes);
  }
  return true;
}

}  // namespace

ReadAgain Reanalyse(authoring::Analysis& analysis, const Document& document) {
  authoring::LineEdit edit;
  authoring::Reread way = authoring::Reread::kNotFitting;
  if (ConvertEditedLines(analysis, document, edit)) way = authoring::RereadEdit(analysis, edit, PathOfUri(document.uri));
  if (way == authoring::Reread::kNotFitting) {
    analysis = Analyse(document);
    return ReadAgain::kWholeText;
  }
  // ConvertEditedLines compares this with edits_from on the next call; left behind, it would force
  // a whole reading.
  analysis.revision = document.revision;
  return way == authoring::Reread::kTopicText ? ReadAgain::kTopicText : ReadAgain::kWholeOutline;
}

}  // namespace langserver
