// The index screen's keys: type-ahead, moving over the keywords, opening
// one.
#pragma once

#include "viewer/key.h"
#include "viewer/state.h"

namespace viewer {

/// The index of the file now shown, nothing selected.
void BuildIndex(Viewer& v);
/// Shows the index from its top, nothing selected, as the IDE opens it.
void OpenIndex(Viewer& v);
void IndexKey(Viewer& v, const Key& key);
/// Keeps the selected keyword (and its heading) in view.
void RevealIndexRow(Viewer& v);

}  // namespace viewer
