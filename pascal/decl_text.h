// A declaration's text from its tokens: one blank between tokens where
// Pascal authors put one, none around `.`, `..`, inside brackets and before
// `;`, `,` and `:`, so that the same declaration always reads the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pascal/model.h"
#include "pascal/token.h"

namespace pascal {

/// The tokens joined; names (dotted ones whole) are runs of their own. The
/// run that begins at `declared` (the declaration's own name) is marked.
std::vector<DeclRun> JoinTokens(const std::vector<const Token*>& tokens, const Token* declared = nullptr);

/// The runs as one text.
std::string PlainText(const std::vector<DeclRun>& runs);

/// True for Pascal's reserved words and the directive words that are never
/// worth a link (read, write, default, virtual ...).
bool IsReservedOrDirective(std::string_view word);

}  // namespace pascal
