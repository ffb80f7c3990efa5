// Reading again only what edits changed. The editor's new lines are
// converted alone and put in place of the old ones; then:
// - typing inside one topic's text, new lines and removed ones included,
//   changes nothing but those lines' cross references and reports, the
//   places of everything after them, and the checks; the compiler's passes
//   run over a small source of every label line and that topic's text;
// - typing outside the topics' text that keeps every topic's lines (in
//   index lines, label lines and other command lines that stay what they
//   were, langserver/outside_topics.h) changes what the first pass
//   finds; the passes run over the source without the topics' text, and
//   where a label now leads elsewhere, the lines of the cross references
//   that name it are read again.
// Every other edit reads the whole outline again, from the bytes kept: in
// parts side by side where that reads as one pass would
// (langserver/whole_read.h), else in one.
#pragma once

#include "langserver/analysis.h"
#include "langserver/documents.h"

namespace langserver {

enum class ReadAgain {
  kWholeText,      // the editor's whole text converted and read
  kWholeOutline,   // the edited lines converted, the whole outline read in one
  kWholeInParts,   // the same, read in parts side by side
  kTopicText,      // only the edited topic's text read
  kOutsideTopics,  // the source without the topics' text read
};

/// Brings `analysis`, made of the document's text at revision
/// `document.edits_from`, up to its current text by the edits noted since
/// (`document.edited`), in the cheapest way that gives what reading the
/// whole text gives. An analysis of another revision is made anew.
ReadAgain Reanalyse(Analysis& analysis, const Document& document);

}  // namespace langserver
