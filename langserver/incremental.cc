#include "langserver/incremental.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/compiler.h"
#include "helpfile/format.h"
#include "langserver/outline_queries.h"
#include "langserver/source_text.h"

namespace langserver {
namespace {

// The reports of the second pass, the only ones a topic's text line gets.
constexpr std::string_view kLineReports[] = {"Context label not found after keyword", "End of Keyword not found",
                                             "Context for Keyword not found"};
constexpr std::string_view kTopicTooLong = "Topic text too long";
// Reported at the last line, wherever that is.
constexpr std::string_view kNoEndLine = "Unexpected end of file, should end with";

bool IsLineReport(const authoring::Report& report) {
  return std::find(std::begin(kLineReports), std::end(kLineReports), report.message) != std::end(kLineReports);
}

bool HasReport(const authoring::Outline& outline, std::string_view message) {
  return std::any_of(outline.reports.begin(), outline.reports.end(),
                     [&](const authoring::Report& r) { return r.message == message; });
}

// Bytes [begin, end) of lines first to last of the analysis's source, their
// line ends but the last one's included.
struct Span {
  std::size_t begin = 0, end = 0;
};

Span LinesSpan(const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  std::size_t begin = analysis.byte_starts[first - 1];
  std::size_t end = last < analysis.byte_starts.size() ? analysis.byte_starts[last] - 2 : analysis.bytes.size();
  return Span{begin, end};
}

std::string_view SourceLine(const Analysis& analysis, std::uint32_t line) {
  Span span = LinesSpan(analysis, line, line);
  return std::string_view(analysis.bytes).substr(span.begin, span.end - span.begin);
}

// A line that is, or was, a command or holds the end-of-data byte changes
// what the passes see of the lines after it.
bool CanChangeOtherLines(std::string_view line) {
  return (!line.empty() && line[0] == '%') || line.find('\x1A') != std::string_view::npos;
}

// The topic whose text holds `line`, or -1.
int TopicHolding(const authoring::Outline& outline, std::uint32_t line) {
  auto after = std::lower_bound(outline.topics.begin(), outline.topics.end(), line,
                                [](const authoring::Topic& t, std::uint32_t l) { return t.label_line < l; });
  if (after == outline.topics.begin()) return -1;
  const authoring::Topic& topic = *(after - 1);
  return line <= topic.last_line ? topic.number : -1;
}

// No text record may begin at 2^24 or beyond. A source byte costs at most
// three codes (1.5 bytes), a cross reference two more bytes in its topic's
// keyword record, a topic at most 18 bytes of records and end codes and
// its context entry; the index and description records are bounded too.
// While that sum stays below the limit, no edit of a topic's text can make
// the compiler refuse the file.
bool FarBelowFileLimit(std::size_t source_bytes, std::size_t refs, std::size_t topics) {
  std::size_t most = source_bytes + source_bytes / 2 + 2 * refs + 18 * topics + 2 * helpformat::kMaxWord + 256;
  return most < helpformat::kMaxTextPosition;
}

// Every label line, and the text of `topic` (now up to `last_line`) in its
// place: the same topic numbers, the same labels to look up, and that one
// topic's reports.
struct SmallSource {
  std::string bytes;
  std::uint32_t topic_label_line = 0;  // in `bytes`
};

SmallSource SourceAroundTopic(const Analysis& analysis, const authoring::Topic& topic, std::uint32_t last_line) {
  SmallSource small;
  small.bytes = "%OUTFILE outline.hlp\r\n";
  std::uint32_t line = 1;
  for (const authoring::Topic& each : analysis.outline.topics) {
    small.bytes += authoring::SourceLine(analysis.outline, each.label_line);
    small.bytes += "\r\n";
    ++line;
    if (each.number != topic.number) continue;
    small.topic_label_line = line;
    if (last_line > topic.label_line) {
      Span text = LinesSpan(analysis, topic.label_line + 1, last_line);
      small.bytes.append(analysis.bytes, text.begin, text.end - text.begin);
      small.bytes += "\r\n";
    }
  }
  small.bytes += "%INDEX\r\n%END\r\n";
  return small;
}

// What the edits changed, in the lines of the source: first to last now,
// first to old_last before, everything after moved by `delta` lines.
struct Region {
  std::uint32_t first = 0, last = 0, old_last = 0;
  std::int64_t delta = 0;
  std::uint32_t Moved(std::uint32_t line) const { return static_cast<std::uint32_t>(line + delta); }
};

// The new lines' bytes, and where they start, in place of the old ones'.
void ReplaceLines(std::string& bytes, std::vector<std::uint32_t>& starts, const Region& region, Span old,
                  std::string_view text, const std::vector<std::uint32_t>& text_starts) {
  bytes.replace(old.begin, old.end - old.begin, text);
  std::uint32_t moved = static_cast<std::uint32_t>(text.size() - (old.end - old.begin));  // modulo 2^32
  std::vector<std::uint32_t> tail(starts.begin() + std::min<std::size_t>(region.old_last, starts.size()), starts.end());
  starts.resize(std::min<std::size_t>(region.first, starts.size()));
  for (std::size_t i = 1; i < text_starts.size(); ++i) starts.push_back(static_cast<std::uint32_t>(old.begin + text_starts[i]));
  for (std::uint32_t start : tail) starts.push_back(start + moved);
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

// The old lines' cross references and second-pass reports go; everything
// after them moves; the new lines' ones come in (below).
void DropRegion(authoring::Outline& outline, const Region& region) {
  std::erase_if(outline.refs, [&](const authoring::CrossRef& r) { return r.line >= region.first && r.line <= region.old_last; });
  std::erase_if(outline.reports, [&](const authoring::Report& r) {
    return IsLineReport(r) && r.source_line >= region.first && r.source_line <= region.old_last;
  });
  MoveLaterPlaces(outline, region);
}

void AddRegionRefs(authoring::Outline& outline, const Region& region, const authoring::Outline& small,
                   std::uint32_t small_first) {
  auto at = std::lower_bound(outline.refs.begin(), outline.refs.end(), region.first,
                             [](const authoring::CrossRef& r, std::uint32_t l) { return r.line < l; });
  std::vector<authoring::CrossRef> fresh;
  for (const authoring::CrossRef& ref : small.refs) {
    if (ref.line < small_first || ref.line > small_first + (region.last - region.first)) continue;
    fresh.push_back(ref);
    fresh.back().line = region.first + (ref.line - small_first);
  }
  outline.refs.insert(at, fresh.begin(), fresh.end());
}

// The second pass's reports come after all of the first pass's, in line
// order: the new lines' ones go where the old lines' were.
void AddRegionReports(authoring::Outline& outline, const Region& region, const authoring::Outline& small,
                      std::uint32_t small_first) {
  auto& reports = outline.reports;
  auto at = std::find_if(reports.begin(), reports.end(),
                         [&](const authoring::Report& r) { return IsLineReport(r) && r.source_line > region.last; });
  std::vector<authoring::Report> fresh;
  for (const authoring::Report& report : small.reports) {
    if (!IsLineReport(report) || report.source_line < small_first ||
        report.source_line > small_first + (region.last - region.first)) {
      continue;
    }
    fresh.push_back(report);
    fresh.back().source_line = region.first + (report.source_line - small_first);
    fresh.back().line = fresh.back().source_line & 0xFFFFu;
  }
  reports.insert(at, fresh.begin(), fresh.end());
}

}  // namespace

bool ReanalyseLines(Analysis& analysis, const Document& document, std::uint32_t first, std::uint32_t last,
                    std::int64_t delta) {
  authoring::Outline& outline = analysis.outline;
  Region region{first, last, static_cast<std::uint32_t>(last - delta), delta};
  std::size_t old_lines = analysis.byte_starts.size();
  if (outline.fatal || first < 2 || last < first || last - delta < first || region.old_last > old_lines ||
      last > document.starts.size() || static_cast<std::int64_t>(document.starts.size()) != static_cast<std::int64_t>(old_lines) + delta ||
      HasReport(outline, kTopicTooLong) || HasReport(outline, kNoEndLine) ||
      region.old_last > outline.line_starts.size()) {
    return false;
  }
  int topic = TopicHolding(outline, first);
  if (topic < 0 || TopicHolding(outline, region.old_last) != topic) return false;
  for (std::uint32_t line = first; line <= region.old_last; ++line) {
    if (CanChangeOtherLines(SourceLine(analysis, line))) return false;
  }
  std::string text;
  std::vector<std::uint32_t> text_starts;
  for (std::uint32_t line = first; line <= last; ++line) {
    if (line > first) text += "\r\n";
    text_starts.push_back(static_cast<std::uint32_t>(text.size()));
    std::size_t begin = text.size();
    AppendSourceLine(text, LineText(document.text, document.starts, line - 1));
    if (CanChangeOtherLines(std::string_view(text).substr(begin))) return false;
  }
  Span old = LinesSpan(analysis, first, region.old_last);
  if (!FarBelowFileLimit(analysis.bytes.size() - (old.end - old.begin) + text.size(), outline.refs.size() + text.size(),
                         outline.topics.size())) {
    return false;
  }
  // The small source is made from the new text, so the bytes change first;
  // they are put back if the small source shows more than these lines changed.
  std::string old_text = analysis.bytes.substr(old.begin, old.end - old.begin);
  std::vector<std::uint32_t> old_starts = analysis.byte_starts;
  ReplaceLines(analysis.bytes, analysis.byte_starts, region, old, text, text_starts);
  const authoring::Topic& holder = outline.topics[static_cast<std::size_t>(topic)];
  SmallSource small = SourceAroundTopic(analysis, holder, region.Moved(holder.last_line));
  authoring::Outline small_outline = authoring::ReadOutline(small.bytes, "outline");
  if (small_outline.fatal || HasReport(small_outline, kTopicTooLong)) {
    analysis.bytes.replace(old.begin, text.size(), old_text);
    analysis.byte_starts = std::move(old_starts);
    return false;
  }
  std::uint32_t small_first = small.topic_label_line + (first - holder.label_line);
  ReplaceLines(outline.source, outline.line_starts, region, old, text, text_starts);
  if (outline.data_end > old.begin) outline.data_end = outline.data_end - (old.end - old.begin) + text.size();
  DropRegion(outline, region);
  AddRegionRefs(outline, region, small_outline, small_first);
  AddRegionReports(outline, region, small_outline, small_first);
  authoring::Topic& changed = outline.topics[static_cast<std::size_t>(topic)];
  changed.title = changed.last_line >= changed.first_line ? std::string(authoring::CompiledLine(outline, changed.first_line)) : "";
  FinishAnalysis(analysis);
  analysis.revision = document.revision;
  return true;
}

}  // namespace langserver
