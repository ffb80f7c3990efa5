#include "authoring/topic_reread.h"

#include <algorithm>
#include <iterator>

#include "common/text_file.h"
#include "helpfile/format.h"

namespace authoring {
namespace {

// Lines first to last of the analysis's source, their line ends but the
// last one's included.
Span LinesSpan(const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  std::size_t begin = analysis.byte_starts[first - 1];
  std::size_t end =
      last < analysis.byte_starts.size() ? analysis.byte_starts[last] - 2 : analysis.outline.source.size();
  return Span{begin, end};
}

std::string_view AnalysisLine(const Analysis& analysis, std::uint32_t line) {
  Span span = LinesSpan(analysis, line, line);
  return std::string_view(analysis.outline.source).substr(span.begin, span.end - span.begin);
}

std::string_view LineOf(std::string_view text, const std::vector<std::uint32_t>& starts, std::size_t i) {
  std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 2 : text.size();
  return text.substr(starts[i], end - starts[i]);
}

// The starts of the new lines in place of the old ones'; those after them
// move by `moved` bytes (modulo 2^32, as the starts are kept).
void ReplaceStarts(std::vector<std::uint32_t>& starts, const LineEdit& edit, std::uint32_t moved) {
  const Region& region = edit.region;
  std::vector<std::uint32_t> tail(starts.begin() + std::min<std::size_t>(region.old_last, starts.size()), starts.end());
  starts.resize(std::min<std::size_t>(region.first, starts.size()));
  for (std::size_t i = 1; i < edit.text_starts.size(); ++i) {
    starts.push_back(static_cast<std::uint32_t>(edit.old.begin + edit.text_starts[i]));
  }
  for (std::uint32_t start : tail) starts.push_back(start + moved);
}

std::uint32_t MovedBytes(const LineEdit& edit) {
  return static_cast<std::uint32_t>(edit.text.size() - (edit.old.end - edit.old.begin));
}

bool Fits(const Analysis& analysis, const LineEdit& edit) {
  const Region& region = edit.region;
  std::size_t old_lines = analysis.byte_starts.size();
  return region.first >= 1 && region.last >= region.first && region.old_last >= region.first &&
         region.Moved(region.old_last) == region.last && region.old_last <= old_lines &&
         edit.text_starts.size() == region.last - region.first + 1;
}

// The new lines take the old ones' place in the source and the byte starts.
void TakeLines(Analysis& analysis, LineEdit& edit) {
  const Region& region = edit.region;
  edit.old = LinesSpan(analysis, region.first, region.old_last);
  std::string& source = analysis.outline.source;
  edit.old_text = source.substr(edit.old.begin, edit.old.end - edit.old.begin);
  edit.old_starts.clear();
  for (std::uint32_t line = region.first; line <= region.old_last; ++line) {
    edit.old_starts.push_back(static_cast<std::uint32_t>(analysis.byte_starts[line - 1] - edit.old.begin));
  }
  source.replace(edit.old.begin, edit.old.end - edit.old.begin, edit.text);
  ReplaceStarts(analysis.byte_starts, edit, MovedBytes(edit));
}

// A small source made of lines of the analysis's source, and the source
// line each of its lines stands for (0: none).
struct SmallSource {
  std::string bytes;
  std::vector<std::uint32_t> real;

  void AddLine(std::string_view line, std::uint32_t stands_for) {
    bytes += line;
    bytes += "\r\n";
    real.push_back(stands_for);
  }
  std::uint32_t Real(std::uint32_t line) const { return line >= 1 && line <= real.size() ? real[line - 1] : 0; }
};

// Every label line, and the text of `topic` (now up to `last_line`) in its
// place: the same topic numbers, the same labels to look up, and that one
// topic's reports. Its lines of the region stand for theirs.
SmallSource SourceAroundTopic(const Analysis& analysis, const Topic& topic, const Region& region) {
  SmallSource small;
  small.AddLine("%OUTFILE outline.hlp", 0);
  for (const Topic& each : analysis.outline.topics) {
    std::uint32_t label_line = each.label_line > region.old_last ? region.Moved(each.label_line) : each.label_line;
    small.AddLine(AnalysisLine(analysis, label_line), 0);
    if (each.number != topic.number) continue;
    for (std::uint32_t text = topic.first_line; text <= region.Moved(topic.last_line); ++text) {
      small.AddLine(AnalysisLine(analysis, text), text >= region.first && text <= region.last ? text : 0);
    }
  }
  small.AddLine("%INDEX", 0);
  small.AddLine("%END", 0);
  return small;
}

bool HasReport(const Outline& outline, ReportKind kind) {
  return std::any_of(outline.reports.begin(), outline.reports.end(), [&](const Report& r) { return r.kind == kind; });
}

// A character gives at most three codes, a line end at most four.
bool FarBelowCodeLimit(std::size_t bytes, std::size_t lines) {
  return 3 * bytes + 4 * lines + sizeof helpformat::kEndOfTopic < helpformat::kMaxCodes;
}

// No text record may begin at 2^24 or beyond. A source byte costs at most
// three codes (1.5 bytes), a cross reference two more bytes in its topic's
// keyword record, a topic at most 18 bytes of records and end codes and
// its context entry; the index and description records are bounded too.
// While that sum stays below the limit, no edit that keeps the topics can
// make the compiler refuse the file.
bool FarBelowFileLimit(std::size_t source_bytes, std::size_t refs, std::size_t topics) {
  std::size_t most = source_bytes + source_bytes / 2 + 2 * refs + 18 * topics + 2 * helpformat::kMaxWord + 256;
  return most < helpformat::kMaxTextPosition;
}

bool TopicsFarBelowCodeLimit(const Outline& outline) {
  const std::vector<std::uint32_t>& starts = outline.line_starts;
  for (const Topic& topic : outline.topics) {
    if (topic.last_line < topic.first_line) continue;
    std::size_t end = topic.last_line < starts.size() ? starts[topic.last_line] : outline.source.size();
    if (!FarBelowCodeLimit(end - starts[topic.first_line - 1], topic.last_line - topic.first_line + 1)) return false;
  }
  return true;
}

// True when no edit that keeps every topic's lines can make the compiler
// refuse the file or cut a topic short: no fatal report, no topic too long
// or near the limit whatever the compression table, the file far below its
// size limit (with `extra_refs` cross references more than the outline
// holds), the end line present.
bool TakesLineEdits(const Outline& outline, std::size_t extra_refs) {
  return !outline.fatal && !HasReport(outline, ReportKind::kTopicTooLong) &&
         !HasReport(outline, ReportKind::kNoEndLine) &&
         FarBelowFileLimit(outline.source.size(), outline.refs.size() + extra_refs, outline.topics.size()) &&
         TopicsFarBelowCodeLimit(outline);
}

// A line that is a command, or holds the end-of-data byte, changes what
// the passes see of the lines after it.
bool CanChangeOtherLines(std::string_view line) {
  return (!line.empty() && line[0] == '%') || line.find(static_cast<char>(kEndOfDataByte)) != std::string_view::npos;
}

// The topic whose lines (label line to last line) hold `line`, or -1.
int TopicHolding(const Outline& outline, std::uint32_t line) {
  auto after = std::upper_bound(outline.topics.begin(), outline.topics.end(), line,
                                [](std::uint32_t l, const Topic& t) { return l < t.label_line; });
  if (after == outline.topics.begin()) return -1;
  const Topic& topic = *(after - 1);
  return line <= topic.last_line ? topic.number : -1;
}

std::size_t TextBytes(const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  std::size_t end = last < analysis.byte_starts.size() ? analysis.byte_starts[last] : analysis.outline.source.size();
  return end - analysis.byte_starts[first - 1];
}

// The topic whose text alone the edit changed, or -1.
int EditedTopic(const Analysis& analysis, const LineEdit& edit) {
  const Outline& outline = analysis.outline;
  const Region& region = edit.region;
  if (region.first < 2 || region.old_last > LineCount(outline) || !TakesLineEdits(outline, edit.text.size())) {
    return -1;
  }
  int topic = TopicHolding(outline, region.first);
  if (topic < 0 || TopicHolding(outline, region.old_last) != topic) return -1;
  for (std::uint32_t line = region.first; line <= region.old_last; ++line) {
    if (CanChangeOtherLines(edit.OldLine(line))) return -1;
  }
  for (std::uint32_t line = region.first; line <= region.last; ++line) {
    if (CanChangeOtherLines(edit.NewLine(line))) return -1;
  }
  return topic;
}

// The outline's line starts and data end after the edit.
void MoveSourceFacts(Outline& outline, const LineEdit& edit) {
  ReplaceStarts(outline.line_starts, edit, MovedBytes(edit));
  if (outline.data_end > edit.old.begin) outline.data_end = outline.data_end - (edit.old.end - edit.old.begin) + edit.text.size();
}

// Every place after the old lines moves with them.
void MoveLaterPlaces(Outline& outline, const Region& region) {
  auto move = [&](std::uint32_t& line) {
    if (line > region.old_last) line = region.Moved(line);
  };
  for (Topic& topic : outline.topics) {
    move(topic.label_line);
    move(topic.first_line);
    // The topic that holds the lines ends where they end now, or after.
    if (topic.last_line >= region.old_last) topic.last_line = region.Moved(topic.last_line);
  }
  for (CrossRef& ref : outline.refs) move(ref.line);
  for (IndexLine& entry : outline.index) move(entry.line);
  for (Report& report : outline.reports) {
    if (report.source_line <= region.old_last) continue;
    report.source_line = region.Moved(report.source_line);
    report.line = report.source_line & 0xFFFFu;  // Movrel's counter runs modulo 65536
  }
  move(outline.description_line);
  move(outline.index_line);
}

// Drops the cross references and the lines' own reports of the old lines.
void DropLineFacts(Outline& outline, const Region& region) {
  auto edited = [&](std::uint32_t line) { return line >= region.first && line <= region.old_last; };
  std::erase_if(outline.refs, [&](const CrossRef& r) { return edited(r.line); });
  std::erase_if(outline.reports, [&](const Report& r) { return IsLineReport(r.kind) && edited(r.source_line); });
}

// Takes the cross references and the lines' own reports of the lines of
// `small` (the outline of `source`) that stand for lines of the source.
// Both lists stay in line order: the new lines' entries go where the old
// lines' ones were. The second pass's reports come after all of the first
// pass's.
void AddLineFacts(Outline& outline, const Outline& small, const SmallSource& source) {
  std::vector<CrossRef> refs;
  refs.reserve(outline.refs.size() + small.refs.size());
  auto old_ref = outline.refs.begin();
  for (const CrossRef& ref : small.refs) {
    std::uint32_t line = source.Real(ref.line);
    if (line == 0) continue;
    for (; old_ref != outline.refs.end() && old_ref->line < line; ++old_ref) refs.push_back(std::move(*old_ref));
    refs.push_back(ref);
    refs.back().line = line;
  }
  std::move(old_ref, outline.refs.end(), std::back_inserter(refs));
  outline.refs = std::move(refs);

  std::vector<Report> reports;
  reports.reserve(outline.reports.size());
  auto old_report = outline.reports.begin();
  auto passed = [&](std::uint32_t line) { return !IsLineReport(old_report->kind) || old_report->source_line < line; };
  for (const Report& report : small.reports) {
    std::uint32_t line = source.Real(report.source_line);
    if (line == 0 || !IsLineReport(report.kind)) continue;
    for (; old_report != outline.reports.end() && passed(line); ++old_report) reports.push_back(std::move(*old_report));
    reports.push_back(report);
    reports.back().source_line = line;
    reports.back().line = line & 0xFFFFu;
  }
  std::move(old_report, outline.reports.end(), std::back_inserter(reports));
  outline.reports = std::move(reports);
}

// An edit inside one topic's text, its bytes in place already.
bool ReadTopicTextAgain(Analysis& analysis, const LineEdit& edit) {
  int topic = EditedTopic(analysis, edit);
  if (topic < 0) return false;
  Outline& outline = analysis.outline;
  const Region& region = edit.region;
  const Topic& holder = outline.topics[static_cast<std::size_t>(topic)];
  std::uint32_t last_line = region.Moved(holder.last_line);
  if (!FarBelowCodeLimit(TextBytes(analysis, holder.first_line, last_line), last_line - holder.first_line + 1)) {
    return false;
  }
  SmallSource small = SourceAroundTopic(analysis, holder, region);
  Outline small_outline = ReadOutline(small.bytes, "outline");
  if (small_outline.fatal) return false;
  MoveSourceFacts(outline, edit);
  DropLineFacts(outline, region);
  MoveLaterPlaces(outline, region);
  AddLineFacts(outline, small_outline, small);
  Topic& changed = outline.topics[static_cast<std::size_t>(topic)];
  changed.title = changed.last_line >= changed.first_line ? std::string(CompiledLine(outline, changed.first_line)) : "";
  return true;
}

}  // namespace

void LineEdit::AddLine(std::string_view bytes) {
  if (!text_starts.empty()) text += "\r\n";
  text_starts.push_back(static_cast<std::uint32_t>(text.size()));
  text += bytes;
}

std::string_view LineEdit::OldLine(std::uint32_t line) const {
  return LineOf(old_text, old_starts, line - region.first);
}

std::string_view LineEdit::NewLine(std::uint32_t line) const {
  return LineOf(text, text_starts, line - region.first);
}

Reread RereadEdit(Analysis& analysis, LineEdit& edit, std::string_view name) {
  if (!Fits(analysis, edit)) return Reread::kNotFitting;
  TakeLines(analysis, edit);
  Reread way = Reread::kTopicText;
  if (!ReadTopicTextAgain(analysis, edit)) {
    RereadOutline(analysis.outline, name);
    way = Reread::kWholeOutline;
  }
  FinishAnalysis(analysis);
  return way;
}

}  // namespace authoring
