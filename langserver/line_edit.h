// What the ways of reading edited lines again share: the edited lines as a
// region of the source, their bytes taken into the analysis, the places
// after them moved, and the cross references and second-pass reports of
// some lines taken from a small source that holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "langserver/analysis.h"
#include "langserver/documents.h"

namespace langserver {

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

// The edited lines' bytes before and after, once the new ones have taken
// the old ones' place in the analysis's source.
struct LineEdit {
  Region region;
  Span old;                                // the old lines in the old source, their last line end excluded
  std::string old_text;                    // their bytes
  std::vector<std::uint32_t> old_starts;   // where each old line starts in `old_text`
  std::string text;                        // the new lines' bytes, joined by CR LF
  std::vector<std::uint32_t> text_starts;  // where each new line starts in `text`

  std::string_view OldLine(std::uint32_t line) const;  // a line of the region, before
  std::string_view NewLine(std::uint32_t line) const;  // and now
};

/// Puts the document's new lines (`region`, lines from 1) in place of the
/// old ones in the analysis's source and line starts, converting only
/// them; the outline's other facts are left for the caller to bring up to
/// date. Null, with nothing changed, when the region does not fit the two
/// texts.
std::optional<LineEdit> TakeLineEdit(Analysis& analysis, const Document& document, const Region& region);

/// Line `line` of the analysis's source, without its line end.
std::string_view AnalysisLine(const Analysis& analysis, std::uint32_t line);

/// A small source made of lines of the analysis's source, and the source
/// line each of its lines stands for (0: none).
struct SmallSource {
  std::string bytes;
  std::vector<std::uint32_t> real;
};
void AddSourceLine(SmallSource& small, const Analysis& analysis, std::uint32_t line, std::uint32_t real);
/// Lines first to last, each standing for itself.
void AddSourceLines(SmallSource& small, const Analysis& analysis, std::uint32_t first, std::uint32_t last);
/// A line of the small source's own, which stands for none of the source.
void AddOwnLine(SmallSource& small, std::string_view line);

/// A line that is a command, or holds the end-of-data byte, changes what
/// the passes see of the lines after it.
bool CanChangeOtherLines(std::string_view line);

/// True when no edit that keeps every topic's lines can make the compiler
/// refuse the file or cut a topic short: no fatal report, no topic too
/// long or near the limit whatever the compression table, the file far
/// below its size limit (`source_bytes` now, and `extra_refs` cross
/// references more than the outline holds), the end line present.
bool TakesLineEdits(const authoring::Outline& outline, std::size_t source_bytes, std::size_t extra_refs);

/// True when a topic's text of `bytes` in `lines` lines stays below the
/// code limit whatever the compression table, which any edit may change.
bool FarBelowCodeLimit(std::size_t bytes, std::size_t lines);

/// The topic whose lines (label line to last line) hold `line`, or -1.
int TopicHolding(const authoring::Outline& outline, std::uint32_t line);

/// The outline's line starts and data end after the edit.
void MoveSourceFacts(authoring::Outline& outline, const LineEdit& edit);
/// Every place after the old lines moves with them.
void MoveLaterPlaces(authoring::Outline& outline, const Region& region);

/// True for the reports that the second pass makes at a topic's line.
bool IsLineReport(const authoring::Report& report);

/// Drops the cross references and second-pass reports of the lines that
/// `drop` holds.
template <class Drop>
void DropLineFacts(authoring::Outline& outline, Drop drop) {
  std::erase_if(outline.refs, [&](const authoring::CrossRef& r) { return drop(r.line); });
  std::erase_if(outline.reports, [&](const authoring::Report& r) { return IsLineReport(r) && drop(r.source_line); });
}

/// Takes the cross references and second-pass reports of the lines of
/// `small` (the outline of `source`) that stand for lines of the source.
/// The outline holds none of those lines' before.
void AddLineFacts(authoring::Outline& outline, const authoring::Outline& small, const SmallSource& source);

}  // namespace langserver
