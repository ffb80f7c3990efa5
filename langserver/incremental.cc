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

bool IsLineReport(const authoring::Report& report) {
  return std::find(std::begin(kLineReports), std::end(kLineReports), report.message) != std::end(kLineReports);
}

std::string_view SourceLine(const Analysis& analysis, std::uint32_t line) {
  std::size_t begin = analysis.byte_starts[line - 1];
  std::size_t end = line < analysis.byte_starts.size() ? analysis.byte_starts[line] - 2 : analysis.bytes.size();
  return std::string_view(analysis.bytes).substr(begin, end - begin);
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
// While that sum stays below the limit, no edit of one line can make the
// compiler refuse the file.
bool FarBelowFileLimit(std::size_t source_bytes, std::size_t refs, std::size_t topics) {
  std::size_t most = source_bytes + source_bytes / 2 + 2 * refs + 18 * topics + 2 * helpformat::kMaxWord + 256;
  return most < helpformat::kMaxTextPosition;
}

// Every label line, and the text of `topic` in its place: the same topic
// numbers, the same labels to look up, and that one topic's reports.
struct SmallSource {
  std::string bytes;
  std::uint32_t topic_label_line = 0;  // in `bytes`
};

SmallSource SourceAroundTopic(const Analysis& analysis, const authoring::Topic& topic) {
  SmallSource small;
  small.bytes = "%OUTFILE outline.hlp\r\n";
  std::uint32_t line = 1;
  for (const authoring::Topic& each : analysis.outline.topics) {
    small.bytes += authoring::SourceLine(analysis.outline, each.label_line);
    small.bytes += "\r\n";
    ++line;
    if (each.number != topic.number) continue;
    small.topic_label_line = line;
    for (std::uint32_t text = topic.label_line + 1; text <= topic.last_line; ++text) {
      small.bytes += SourceLine(analysis, text);
      small.bytes += "\r\n";
      ++line;
    }
  }
  small.bytes += "%INDEX\r\n%END\r\n";
  return small;
}

bool HasReport(const authoring::Outline& outline, std::string_view message) {
  return std::any_of(outline.reports.begin(), outline.reports.end(),
                     [&](const authoring::Report& r) { return r.message == message; });
}

void ReplaceLineRefs(authoring::Outline& outline, std::uint32_t line, const authoring::Outline& small,
                     std::uint32_t small_line) {
  auto by_line = [](const authoring::CrossRef& r, std::uint32_t l) { return r.line < l; };
  auto first = std::lower_bound(outline.refs.begin(), outline.refs.end(), line, by_line);
  auto last = first;
  while (last != outline.refs.end() && last->line == line) ++last;
  auto at = outline.refs.erase(first, last);
  std::vector<authoring::CrossRef> fresh;
  for (const authoring::CrossRef& ref : small.refs) {
    if (ref.line != small_line) continue;
    fresh.push_back(ref);
    fresh.back().line = line;
  }
  outline.refs.insert(at, fresh.begin(), fresh.end());
}

// The second pass's reports come after all of the first pass's, in line
// order: the line's new ones go where its old ones were.
void ReplaceLineReports(authoring::Outline& outline, std::uint32_t line, const authoring::Outline& small,
                        std::uint32_t small_line) {
  auto& reports = outline.reports;
  std::erase_if(reports, [&](const authoring::Report& r) { return r.source_line == line && IsLineReport(r); });
  auto at = std::find_if(reports.begin(), reports.end(),
                         [&](const authoring::Report& r) { return IsLineReport(r) && r.source_line > line; });
  std::vector<authoring::Report> fresh;
  for (const authoring::Report& report : small.reports) {
    if (report.source_line != small_line || !IsLineReport(report)) continue;
    fresh.push_back(report);
    fresh.back().source_line = line;
    fresh.back().line = line & 0xFFFFu;  // Movrel's counter runs modulo 65536
  }
  reports.insert(at, fresh.begin(), fresh.end());
}

void ReplaceLineBytes(Analysis& analysis, std::uint32_t line, std::string_view text) {
  std::size_t old_size = SourceLine(analysis, line).size();
  analysis.bytes.replace(analysis.byte_starts[line - 1], old_size, text);
  std::uint32_t moved = static_cast<std::uint32_t>(text.size() - old_size);  // modulo 2^32, as the starts
  for (std::size_t i = line; i < analysis.byte_starts.size(); ++i) analysis.byte_starts[i] += moved;
}

// The outline keeps the source too, with the lines it read: the same bytes
// as the analysis's, so the line stands at the same place.
void ReplaceOutlineLine(authoring::Outline& outline, std::uint32_t line, std::size_t begin, std::size_t old_size,
                        std::string_view text) {
  outline.source.replace(begin, old_size, text);
  std::uint32_t moved = static_cast<std::uint32_t>(text.size() - old_size);  // modulo 2^32, as the starts
  for (std::size_t i = line; i < outline.line_starts.size(); ++i) outline.line_starts[i] += moved;
  if (outline.data_end > begin) outline.data_end += static_cast<std::size_t>(static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(old_size));
}

}  // namespace

bool ReanalyseLine(Analysis& analysis, const Document& document, std::uint32_t line) {
  authoring::Outline& outline = analysis.outline;
  if (outline.fatal || line < 2 || line > analysis.byte_starts.size() ||
      document.starts.size() != analysis.byte_starts.size() || HasReport(outline, kTopicTooLong)) {
    return false;
  }
  std::string fresh;
  AppendSourceLine(fresh, LineText(document.text, document.starts, line - 1));
  std::string_view old = SourceLine(analysis, line);
  int topic = TopicHolding(outline, line);
  if (topic < 0 || CanChangeOtherLines(old) || CanChangeOtherLines(fresh) ||
      !FarBelowFileLimit(analysis.bytes.size() + fresh.size(), outline.refs.size() + fresh.size(), outline.topics.size())) {
    return false;
  }
  // The small source is made from the new text, so the bytes change first;
  // they are put back if the small source shows more than this line changed.
  std::string old_text(old);
  ReplaceLineBytes(analysis, line, fresh);
  SmallSource small = SourceAroundTopic(analysis, outline.topics[static_cast<std::size_t>(topic)]);
  authoring::Outline small_outline = authoring::ReadOutline(small.bytes, "outline");
  if (small_outline.fatal || HasReport(small_outline, kTopicTooLong)) {
    ReplaceLineBytes(analysis, line, old_text);
    return false;
  }
  std::uint32_t small_line = small.topic_label_line + (line - outline.topics[static_cast<std::size_t>(topic)].label_line);
  ReplaceLineRefs(outline, line, small_outline, small_line);
  ReplaceLineReports(outline, line, small_outline, small_line);
  ReplaceOutlineLine(outline, line, analysis.byte_starts[line - 1], old_text.size(), fresh);
  authoring::Topic& holder = outline.topics[static_cast<std::size_t>(topic)];
  if (holder.first_line == line) holder.title = fresh.substr(0, kLineCapacity);
  FinishAnalysis(analysis);
  analysis.revision = document.revision;
  return true;
}

}  // namespace langserver
