// Reading again edits outside the topics' text: index lines, comment and
// empty lines between topics, and command lines that stay what the second
// pass takes them for (a label line stays a label line, another command
// another command, the end line the end line). Every topic then keeps its
// lines, so the second pass finds what it found before, except where a
// label now leads to another topic or to none; the first pass's findings
// (labels, duplicates, the index, the description and their reports) come
// from the compiler's passes over the source without the topics' text.
#pragma once

#include <string_view>

#include "langserver/analysis.h"
#include "langserver/line_edit.h"

namespace langserver {

/// Brings the outline up to the edit, whose bytes are in place already;
/// false, with the outline untouched, where the edit could change a topic's
/// lines. `path` is the source's, as the whole text is read with.
bool ReadOutsideTopicsAgain(Analysis& analysis, const LineEdit& edit, std::string_view path);

}  // namespace langserver
