// Reading again only the line that an edit changed. Typing inside a topic's
// text changes nothing but that line's cross references, its reports and
// the checks, so the compiler's passes run over a small source of every
// label line and that one topic's text, and their outline is put in place
// of the old one's for that line.
#pragma once

#include <cstdint>

#include "langserver/analysis.h"
#include "langserver/documents.h"

namespace langserver {

/// Brings `analysis` (of the text before the edits) up to the document's
/// text, where only source line `line` (from 1) changed and the number of
/// lines did not. False, with `analysis` untouched, where the edit could
/// change more than that line: the caller then analyses the whole text.
bool ReanalyseLine(Analysis& analysis, const Document& document, std::uint32_t line);

}  // namespace langserver
