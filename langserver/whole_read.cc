#include "langserver/whole_read.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "common/side_by_side.h"
#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "langserver/line_edit.h"

namespace langserver {
namespace {

// At most this many parts, and no more than the processors.
constexpr std::size_t kMostParts = 12;

std::size_t PartCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMostParts);
}

// The label lines and the end line, as both passes find them.
struct Commands {
  std::vector<std::uint32_t> label_lines;
  std::uint32_t end_line = 0;
};

// Only a line that starts with '%' can be either; the first line is the
// output file's. Null where the data end before the end line, or it lacks.
std::optional<Commands> FindCommands(const Analysis& analysis) {
  const std::string& source = analysis.outline.source;
  const std::vector<std::uint32_t>& starts = analysis.byte_starts;
  Commands commands;
  for (std::uint32_t line = 2; line <= starts.size() && commands.end_line == 0; ++line) {
    if (starts[line - 1] >= source.size() || source[starts[line - 1]] != '%') continue;
    std::string_view held = AnalysisLine(analysis, line).substr(0, kLineCapacity);
    if (IsLabelLine(held)) {
      commands.label_lines.push_back(line);
    } else if (EndsPass(held)) {
      commands.end_line = line;
    }
  }
  if (commands.end_line == 0) return std::nullopt;
  std::size_t after_end = commands.end_line < starts.size() ? starts[commands.end_line] : source.size();
  if (source.find('\x1A') < after_end) return std::nullopt;
  return commands;
}

// The first line of each part: line 1, then label lines about evenly apart
// in bytes.
std::vector<std::uint32_t> PartStarts(const Analysis& analysis, const Commands& commands) {
  std::vector<std::uint32_t> firsts{1};
  const std::vector<std::uint32_t>& labels = commands.label_lines;
  std::size_t size = analysis.outline.source.size();
  std::size_t parts = PartCount();
  for (std::size_t k = 1; k < parts; ++k) {
    auto at = std::find_if(labels.begin(), labels.end(), [&](std::uint32_t line) {
      return line > firsts.back() && analysis.byte_starts[line - 1] >= size * k / parts;
    });
    if (at != labels.end() && *at > firsts.back()) firsts.push_back(*at);
  }
  return firsts;
}

// Lines first to last, with line 1 and every label line of the source
// around them; an index and an end line close it where the end line is not
// among them.
SmallSource PartSource(const Analysis& analysis, const Commands& commands, std::uint32_t first, std::uint32_t last) {
  SmallSource small;
  std::size_t end = last < analysis.byte_starts.size() ? analysis.byte_starts[last] : analysis.outline.source.size();
  small.bytes.reserve(end - analysis.byte_starts[first - 1] + 8 * commands.label_lines.size() + 64);
  if (first > 1) AddSourceLine(small, analysis, 1, 0);
  for (std::uint32_t line : commands.label_lines) {
    if (line >= first) break;
    AddSourceLine(small, analysis, line, 0);
  }
  AddSourceLines(small, analysis, first, last);
  for (std::uint32_t line : commands.label_lines) {
    if (line > last) AddSourceLine(small, analysis, line, 0);
  }
  if (last < commands.end_line) {
    AddOwnLine(small, "%INDEX");
    AddOwnLine(small, "%END");
  }
  return small;
}

struct Part {
  SmallSource source;
  authoring::Outline outline;
};

// The part's own lines' findings join the whole's, taken from the part
// (its index lines stay, for IndexFits); the second pass's reports are
// kept apart, to follow all of the first pass's.
bool TakePart(authoring::Outline& whole, std::vector<authoring::Report>& second_pass, Part& part) {
  authoring::Outline& read = part.outline;
  const std::vector<std::uint32_t>& real = part.source.real;
  auto real_line = [&](std::uint32_t line) { return line >= 1 && line <= real.size() ? real[line - 1] : 0; };
  if (read.fatal) return false;
  for (authoring::Topic& topic : read.topics) {
    std::uint32_t label_line = real_line(topic.label_line);
    if (label_line == 0) continue;
    if (topic.number != whole.topics.size()) return false;
    topic.last_line = real_line(topic.last_line);
    topic.label_line = label_line;
    topic.first_line = label_line + 1;
    whole.topics.push_back(std::move(topic));
  }
  for (authoring::CrossRef& ref : read.refs) {
    if ((ref.line = real_line(ref.line)) == 0) return false;
    whole.refs.push_back(std::move(ref));
  }
  for (const authoring::IndexLine& entry : read.index) {
    whole.index.push_back(entry);
    if ((whole.index.back().line = real_line(entry.line)) == 0) return false;
  }
  for (authoring::Report& report : read.reports) {
    std::uint32_t line = real_line(report.source_line);
    if (line == 0) continue;  // at a label line around the part: that line's own part reports it
    report.source_line = line;
    report.line = line & 0xFFFFu;
    (IsLineReport(report) ? second_pass : whole.reports).push_back(std::move(report));
  }
  if (std::uint32_t line = real_line(read.description_line)) {
    whole.description = read.description;
    whole.description_line = line;
  }
  if (whole.index_line == 0) whole.index_line = real_line(read.index_line);
  return true;
}

// The index record's size is the compiler's to tell, from the index lines alone.
bool IndexFits(const Analysis& analysis, const std::vector<Part>& parts, std::string_view path) {
  SmallSource small;
  AddSourceLine(small, analysis, 1, 0);
  AddOwnLine(small, "%INDEX");
  for (const Part& part : parts) {
    for (const authoring::IndexLine& entry : part.outline.index) {
      if (entry.line >= 1 && entry.line <= part.source.real.size() && part.source.real[entry.line - 1] != 0) {
        AddSourceLine(small, analysis, part.source.real[entry.line - 1], 0);
      }
    }
  }
  AddOwnLine(small, "%END");
  return !authoring::ReadOutline(small.bytes, path).fatal;
}

// The parts' findings put together, while the index's size is checked.
bool Merge(const Analysis& analysis, const Commands& commands, std::vector<Part>& parts, std::string_view path,
           authoring::Outline& whole) {
  bool taken = true;
  bool fits = true;
  RunSideBySide(2, analysis.outline.source.size() >= kSourceBytesWorthThreads, [&](std::size_t task) {
    if (task == 1) {
      fits = IndexFits(analysis, parts, path);
      return;
    }
    std::vector<authoring::Report> second_pass;
    for (Part& part : parts) taken = taken && TakePart(whole, second_pass, part);
    std::move(second_pass.begin(), second_pass.end(), std::back_inserter(whole.reports));
  });
  const std::vector<std::uint32_t>& starts = analysis.byte_starts;
  whole.line_starts.assign(starts.begin(), starts.begin() + commands.end_line);
  return taken && fits && whole.topics.size() == commands.label_lines.size() && whole.index_line != 0;
}

}  // namespace

bool ReadWholeInParts(Analysis& analysis, std::string_view path) {
  std::optional<Commands> commands = FindCommands(analysis);
  if (!commands || commands->label_lines.empty()) return false;
  std::vector<std::uint32_t> firsts = PartStarts(analysis, *commands);
  std::vector<Part> parts(firsts.size());
  bool large = analysis.outline.source.size() >= kSourceBytesWorthThreads;
  RunSideBySide(parts.size(), large, [&](std::size_t k) {
    std::uint32_t last = k + 1 < firsts.size() ? firsts[k + 1] - 1 : commands->end_line;
    parts[k].source = PartSource(analysis, *commands, firsts[k], last);
    parts[k].outline.source = std::move(parts[k].source.bytes);
    authoring::RereadOutline(parts[k].outline, path);
  });
  authoring::Outline whole;
  if (!Merge(analysis, *commands, parts, path, whole)) return false;
  whole.source = std::move(analysis.outline.source);
  whole.data_end = std::min(whole.source.find('\x1A'), whole.source.size());
  if (!TakesLineEdits(whole, whole.source.size(), 0)) {
    analysis.outline.source = std::move(whole.source);
    return false;
  }
  analysis.outline = std::move(whole);
  return true;
}

}  // namespace langserver
