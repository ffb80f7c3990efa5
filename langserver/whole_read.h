// Reading the whole outline again in parts side by side. The source is cut
// at label lines; each part is read by the compiler's passes with line 1
// and every label line of the source around it, so that it sees the topic
// numbers, the labels and the earlier label lines that the whole source
// shows at each of its lines, and finds there what one pass over the whole
// source finds. What only the whole source can tell is checked apart: the
// index's size, by a source of the index lines alone; a topic too long or
// a file too large, by bounds on the sizes.
#pragma once

#include <string_view>

#include "langserver/analysis.h"

namespace langserver {

/// Reads the outline of the analysis's source (its byte starts up to date)
/// again in parts; false, with the outline untouched, where the parts might
/// read otherwise than the whole (the caller then reads it in one). `path`
/// is the source's.
bool ReadWholeInParts(Analysis& analysis, std::string_view path);

}  // namespace langserver
