// The texts that the editor has open, as it last handed them over. The file
// on disk is read only for what the editor cannot hand over: line ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "langserver/positions.h"

namespace langserver {

// The lines that edits changed since some revision: every line outside
// them is as it was, the ones after them moved by `delta` lines.
struct EditedLines {
  enum class Kind { kNone, kSome, kWhole } kind = Kind::kWhole;
  std::uint32_t first = 0, last = 0;  // from 0, in the current text
  std::int64_t delta = 0;             // lines now less lines then
};

struct Document {
  std::string uri;
  std::int64_t version = 0;
  std::string text;                   // UTF-8, as the editor has it
  std::vector<std::uint32_t> starts;  // LineStarts(text)
  std::uint64_t revision = 0;         // rises with every change of the text
  // The edits since revision `edits_from`, so that the analysis can read
  // again only the lines they changed.
  std::uint64_t edits_from = 0;
  EditedLines edited;
};

/// A document opened with its whole text.
Document MakeDocument(std::string_view uri, std::int64_t version, std::string text);

/// Replaces `range` of the text (the whole text when there is none) by
/// `replacement`.
void ApplyChange(Document& document, const std::optional<Range>& range, std::string_view replacement,
                 PositionEncoding encoding);

/// The local path of a file URI ("file:///a%20b" gives "/a b"), or empty.
std::string PathOfUri(std::string_view uri);

}  // namespace langserver
