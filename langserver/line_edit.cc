/*
 * Puts edited lines into an analysis and carries the outline's facts along. TakeLineEdit comes
 * first: it changes the source and byte_starts and returns the bytes before and after. The outline
 * still speaks in old line numbers until MoveSourceFacts and MoveLaterPlaces have run. Lines that
 * need reading again are gathered in a SmallSource, and AddLineFacts merges what was found there
 * into the outline under the real line numbers.
 */
#include "langserver/line_edit.h"

#include <algorithm>
#include <iterator>

#include "common/text_file.h"
#include "helpfile/format.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

bool HasReport(const authoring::Outline& outline, ReportKind kind) {
  return std::any_of(outline.reports.begin(), outline.reports.end(),
                     [&](const authoring::Report& r) { return r.kind == kind; });
}

// Lines first to last of the analysis's source, their line ends but the
// last one's included.
Span LinesSpan(const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  std::size_t begin = analysis.byte_starts[first - 1];
  std::size_t end =
      last < analysis.byte_starts.size() ? analysis.byte_starts[last] - 2 : analysis.outline.source.size();
  return Span{begin, end};
}

// No text record may begin at 2^24 or beyond. A source byte costs at most
// three codes (1.5 bytes), a cross reference two more bytes in its topic's
// keyword record, a topic at most 18 bytes of records and end codes and
// its context entry; the index and description records are bounded too.
// While that sum stays below the limit, no edit that keeps the topics can
// make the compiler refuse the file.
bool FarBelowFileLimit(std::size_t source_bytes, std::size_t refs, std::size_t topics) {
  // For 1000 bytes, 10 references and 5 topics the first four terms give 1000 + 500 + 20 + 90 =
  // 1610, to which the fixed allowance is added.
  std::size_t most = source_bytes + source_bytes / 2 + 2 * refs + 18 * topics + 2 * helpformat::kMaxWord + 256;
  return most < helpformat::kMaxTextPosition;
}

bool TopicsFarBelowCodeLimit(const authoring::Outline& outline) {
  const std::vector<std::uint32_t>& starts = outline.line_starts;
  for (const authoring::Topic& topic : outline.topics) {
    // A topic without text has its last line before its first, so there is no length to measure.
    if (topic.last_line < topic.first_line) continue;
    // The end is the next line's start, so the line ends count among the bytes and again among the
    // lines; the estimate errs on the high side.
    std::size_t end = topic.last_line < starts.size() ? starts[topic.last_line] : outline.source.size();
    if (!FarBelowCodeLimit(end - starts[topic.first_line - 1], topic.last_line - topic.first_line + 1)) return false;
  }
  return true;
}

// The starts of the new lines in place of the old ones'; those after them
// move by `moved` bytes (modulo 2^32, as the starts are kept).
void ReplaceStarts(std::vector<std::uint32_t>& starts, const LineEdit& edit, std::uint32_t moved) {
  const Region& region = edit.region;
  std::vector<std::uint32_t> tail(starts.begin() + std::min<std::size_t>(region.old_last, starts.size()), starts.end());
  starts.resize(std::min<std::size_t>(region.first, starts.size()));
  // Begins at 1 because the first edited line still starts at the same byte and its entry was
  // kept.
  for (std::size_t i = 1; i < edit.text_starts.size(); ++i) {
    starts.push_back(static_cast<std::uint32_t>(edit.old.begin + edit.text_starts[i]));
  }
  for (std::uint32_t start : tail) starts.push_back(start + moved);
}

// A shrinking text wraps round on purpose: 7 bytes in place of 10 give 2^32 - 3, and adding that
// to a start of 20 gives 17.
std::uint32_t MovedBytes(const LineEdit& edit) {
  return static_cast<std::uint32_t>(edit.text.size() - (edit.old.end - edit.old.begin));
}

// Here `i` counts from 0, and `starts` must be offsets into `text` itself, not into the whole
// source.
std::string_view LineOf(std::string_view text, const std::vector<std::uint32_t>& starts, std::size_t i) {
  std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 2 : text.size();
  return text.substr(starts[i], end - starts[i]);
}

}  // namespace

// A character gives at most three codes, a line end at most four.
bool FarBelowCodeLimit(std::size_t bytes, std::size_t lines) {
  // 100 bytes in 5 lines count as 300 + 20 = 320 codes, plus the end of the topic.
  return 3 * bytes + 4 * lines + sizeof helpformat::kEndOfTopic < helpformat::kMaxCodes;
}

// Takes line numbers from before the edit, first to old_last, while NewLine takes those of now,
// first to last. With lines added or removed, the same number may name unrelated lines.
std::string_view LineEdit::OldLine(std::uint32_t line) const {
  return LineOf(old_text, old_starts, line - region.first);
}

std::string_view LineEdit::NewLine(std::uint32_t line) const {
  return LineOf(text, text_starts, line - region.first);
}

// The view points into the analysis's source, so it must not be kept across a change to that
// string.
std::string_view AnalysisLine(const Analysis& analysis, std::uint32_t line) {
  Span span = LinesSpan(analysis, line, line);
  return std::string_view(analysis.outline.source).substr(span.begin, span.end - span.begin);
}

// Each line added to `bytes` adds one entry to `real`, so line n of the small source stands for
// real[n - 1]. `real` may be 0 for a line that must be present but whose findings are not wanted.
void AddSourceLine(SmallSource& small, const Analysis& analysis, std::uint32_t line, std::uint32_t real) {
  small.bytes += AnalysisLine(analysis, line);
  small.bytes += "\r\n";
  small.real.push_back(real);
}

void AddSourceLines(SmallSource& small, const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  if (last < first) return;
  Span span = LinesSpan(analysis, first, last);
  // Copied as one block: the line ends inside come along, and just the last one has to be added.
  small.bytes.append(analysis.outline.source, span.begin, span.end - span.begin);
  small.bytes += "\r\n";
  for (std::uint32_t line = first; line <= last; ++line) small.real.push_back(line);
}

void AddOwnLine(SmallSource& small, std::string_view line) {
  small.bytes += line;
  small.bytes += "\r\n";
  small.real.push_back(0);
}

std::optional<LineEdit> TakeLineEdit(Analysis& analysis, const Document& document, const Region& region) {
  std::size_t old_lines = analysis.byte_starts.size();
  // Everything is tested before the first change, as a refusal must leave the analysis as it was.
  // The line counts must agree too: with delta 2, an analysis of 40 lines fits a document of 42.
  if (region.first < 1 || region.last < region.first || region.old_last < region.first ||
      region.Moved(region.old_last) != region.last || region.old_last > old_lines ||
      region.last > document.starts.size() ||
      static_cast<std::int64_t>(document.starts.size()) != static_cast<std::int64_t>(old_lines) + region.delta) {
    return std::nullopt;
  }
  LineEdit edit;
  edit.region = region;
  // The old span, bytes and starts have to be taken while byte_starts still describes the old
  // source, hence before the replacement below.
  edit.old = LinesSpan(analysis, region.first, region.old_last);
  std::string& source = analysis.outline.source;
  edit.old_text = source.substr(edit.old.begin, edit.old.end - edit.old.begin);
  for (std::uint32_t line = region.first; line <= region.old_last; ++line) {
    edit.old_starts.push_back(static_cast<std::uint32_t>(analysis.byte_starts[line - 1] - edit.old.begin));
  }
  for (std::uint32_t line = region.first; line <= region.last; ++line) {
    // Goes between the lines and not after the last, since the old span leaves its final line end
    // in the source.
    if (line > region.first) edit.text += "\r\n";
    edit.text_starts.push_back(static_cast<std::uint32_t>(edit.text.size()));
    AppendSourceLine(edit.text, LineText(document.text, document.starts, line - 1));
  }
  source.replace(edit.old.begin, edit.old.end - edit.old.begin, edit.text);
  ReplaceStarts(analysis.byte_starts, edit, MovedBytes(edit));
  return edit;
}

bool CanChangeOtherLines(std::string_view line) {
  // A '%' counts only in the first column; the end-of-data byte counts anywhere in the line.
  return (!line.empty() && line[0] == '%') || line.find(static_cast<char>(kEndOfDataByte)) != std::string_view::npos;
}

bool TakesLineEdits(const authoring::Outline& outline, std::size_t source_bytes, std::size_t extra_refs) {
  return !outline.fatal && !HasReport(outline, ReportKind::kTopicTooLong) &&
         !HasReport(outline, ReportKind::kNoEndLine) &&
         FarBelowFileLimit(source_bytes, outline.refs.size() + extra_refs, outline.topics.size()) &&
         TopicsFarBelowCodeLimit(outline);
}

int TopicHolding(const authoring::Outline& outline, std::uint32_t line) {
  auto after = std::upper_bound(outline.topics.begin(), outline.topics.end(), line,
                                [](std::uint32_t l, const authoring::Topic& t) { return l < t.label_line; });
  if (after == outline.topics.begin()) return -1;
  const authoring::Topic& topic = *(after - 1);
  return line <= topic.last_line ? topic.number : -1;
}

void MoveSourceFacts(authoring::Outline& outline, const LineEdit& edit) {
  ReplaceStarts(outline.line_starts, edit, MovedBytes(edit));
  // Taking off the old length before adding the new keeps the unsigned value from wrapping: 100
  // with 10 bytes replaced by 4 becomes 94. A data end at or before the edit stays.
  if (outline.data_end > edit.old.begin) outline.data_end = outline.data_end - (edit.old.end - edit.old.begin) + edit.text.size();
}

void MoveLaterPlaces(authoring::Outline& outline, const Region& region) {
  auto move = [&](std::uint32_t& line) {
    if (line > region.old_last) line = region.Moved(line);
  };
  for (authoring::Topic& topic : outline.topics) {
    move(topic.label_line);
    move(topic.first_line);
    // The topic that holds the lines ends where they end now, or after.
    if (topic.last_line >= region.old_last) topic.last_line = region.Moved(topic.last_line);
  }
  for (authoring::CrossRef& ref : outline.refs) move(ref.line);
  for (authoring::IndexLine& entry : outline.index) move(entry.line);
  for (authoring::Report& report : outline.reports) {
    if (report.source_line <= region.old_last) continue;
    report.source_line = region.Moved(report.source_line);
    report.line = report.source_line & 0xFFFFu;  // Movrel's counter runs modulo 65536
  }
  move(outline.description_line);
  move(outline.index_line);
}

// The leading :: names the global function that takes a kind, not this one of the same name.
bool IsLineReport(const authoring::Report& report) { return ::IsLineReport(report.kind); }

// Both lists stay in line order: the new lines' entries go where the old
// lines' ones were. The second pass's reports come after all of the first
// pass's.
void AddLineFacts(authoring::Outline& outline, const authoring::Outline& small, const SmallSource& source) {
  const std::vector<std::uint32_t>& real = source.real;
  // Gives 0 both for the small source's own lines and for a number outside it; the loops below
  // skip such entries.
  auto real_line = [&](std::uint32_t line) { return line >= 1 && line <= real.size() ? real[line - 1] : 0; };
  std::vector<authoring::CrossRef> refs;
  refs.reserve(outline.refs.size() + small.refs.size());
  auto old_ref = outline.refs.begin();
  for (const authoring::CrossRef& ref : small.refs) {
    std::uint32_t line = real_line(ref.line);
    if (line == 0) continue;
    for (; old_ref != outline.refs.end() && old_ref->line < line; ++old_ref) refs.push_back(std::move(*old_ref));
    refs.push_back(ref);
    refs.back().line = line;
  }
  std::move(old_ref, outline.refs.end(), std::back_inserter(refs));
  outline.refs = std::move(refs);

  std::vector<authoring::Report> reports;
  reports.reserve(outline.reports.size());
  auto old_report = outline.reports.begin();
  // First-pass reports are passed whatever their line, which keeps them all ahead of the inserted
  // ones.
  auto passed = [&](std::uint32_t line) { return !IsLineReport(*old_report) || old_report->source_line < line; };
  for (const authoring::Report& report : small.reports) {
    std::uint32_t line = real_line(report.source_line);
    if (line == 0 || !IsLineReport(report)) continue;
    for (; old_report != outline.reports.end() && passed(line); ++old_report) reports.push_back(std::move(*old_report));
    reports.push_back(report);
    reports.back().source_line = line;
    reports.back().line = line & 0xFFFFu;
  }
  std::move(old_report, outline.reports.end(), std::back_inserter(reports));
  outline.reports = std::move(reports);
}

}  // namespace langserver
