// The editor's text as the compiler reads it, and back. The editor holds
// Unicode; a source holds bytes of the IDE's character set, code page 437.
// Each character becomes one byte (a character that the page lacks counts as
// '?'), so a source column is the editor's character index plus one; the
// editor's lines are joined by CR LF, the line end the compiler reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace langserver {

/// The source bytes of the editor's `text`, whose lines start at `starts`;
/// where each line starts in them goes to `byte_starts` when it is given.
std::string SourceBytes(std::string_view text, const std::vector<std::uint32_t>& starts,
                        std::vector<std::uint32_t>* byte_starts = nullptr);

/// The source bytes of one line (no line end), appended to `out`.
void AppendSourceLine(std::string& out, std::string_view line);

/// Source bytes as editor text (UTF-8).
std::string EditorText(std::string_view bytes);

}  // namespace langserver
