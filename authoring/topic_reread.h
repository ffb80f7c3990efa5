// Reading again only what an edit of some lines changed. The edited lines'
// new bytes take the old ones' place in the analysis's source; an edit
// inside one topic's text (new lines and removed ones included) changes
// nothing but those lines' cross references and reports, the places of
// everything after them and the findings, so the compiler's passes run
// over a small source of every label line and that topic's text. Any
// other edit reads the whole outline again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/analysis.h"

namespace authoring {

// What the edits changed, in the lines of the source: first to last now,
// first to old_last before, everything after moved by `delta` lines.
struct Region {
  std::uint32_t first = 0, last = 0, old_last = 0;
  std::int64_t delta = 0;
  std::uint32_t Moved(std::uint32_t line) const { return static_cast<std::uint32_t>(line + delta); }
};

// Bytes [begin, end) of the source.
struct Span {
  std::size_t begin = 0, end = 0;
};

// The edited lines' bytes before and after.
struct LineEdit {
  Region region;
  std::string text;                        // the new lines' bytes, joined by CR LF
  std::vector<std::uint32_t> text_starts;  // where each new line starts in `text`
  // Filled when the new lines take the old ones' place.
  Span old;                               // the old lines in the old source, their last line end excluded
  std::string old_text;                   // their bytes
  std::vector<std::uint32_t> old_starts;  // where each old line starts in `old_text`

  /// Appends one new line's bytes (no line end).
  void AddLine(std::string_view bytes);
  std::string_view OldLine(std::uint32_t line) const;  // a line of the region, before
  std::string_view NewLine(std::uint32_t line) const;  // and now
};

/// Puts the edit's new lines in place of the region's old ones in the
/// analysis's source and byte starts (which the analysis must keep), and
/// brings the analysis up to date: by the edited topic's text alone where
/// that reads as the whole source would, else by the whole outline.
/// `name` is the source's for the report's file line. kNotFitting, with
/// nothing changed, when the region does not fit the analysis's lines.
enum class Reread { kNotFitting, kTopicText, kWholeOutline };
Reread RereadEdit(Analysis& analysis, LineEdit& edit, std::string_view name);

}  // namespace authoring
