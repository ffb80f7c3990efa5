// Reading again only what edits changed: the editor's new lines are
// converted alone and handed to the analysis (authoring/topic_reread.h),
// which reads the edited topic's text again, or the whole outline.
#pragma once

#include "authoring/analysis.h"
#include "langserver/documents.h"

namespace langserver {

enum class ReadAgain {
  kWholeText,     // the editor's whole text converted and read
  kWholeOutline,  // the edited lines converted, the whole outline read
  kTopicText,     // only the edited topic's text read
};

/// Brings `analysis`, made of the document's text at revision
/// `document.edits_from`, up to its current text by the edits noted since
/// (`document.edited`), in the cheapest way that gives what reading the
/// whole text gives. An analysis of another revision is made anew.
ReadAgain Reanalyse(authoring::Analysis& analysis, const Document& document);

}  // namespace langserver
