// The search and go-to prompts on the status line, and searching on.
#pragma once

#include "viewer/key.h"
#include "viewer/state.h"

namespace viewer {

void StartPrompt(Viewer& v, Mode mode);
void PromptKey(Viewer& v, const Key& key);
/// The next hit of the last search after the one shown (or from the top row
/// in view when none is).
void SearchAgain(Viewer& v);

}  // namespace viewer
