// Reading again only the lines that edits changed. Typing inside a topic's
// text, new lines and removed ones included, changes nothing but those
// lines' cross references and reports, the places of everything after
// them, and the checks; so the compiler's passes run over a small source of
// every label line and that one topic's text, and their outline is put in
// place of the old one's for those lines.
#pragma once

#include <cstdint>

#include "langserver/analysis.h"
#include "langserver/documents.h"

namespace langserver {

/// Brings `analysis` (of the text before the edits) up to the document's
/// text, where source lines `first` to `last` (from 1) are new, and stood
/// as lines `first` to `last - delta` before; every other line is as it was.
/// False, with `analysis` untouched, where the edits could change more than
/// those lines: the caller then analyses the whole text.
bool ReanalyseLines(Analysis& analysis, const Document& document, std::uint32_t first, std::uint32_t last,
                    std::int64_t delta);

}  // namespace langserver
