/*
 * Brings the outline up to date after an edit outside the topics' text, without reading that text
 * as a whole. The source already holds the new lines, while the outline keeps old line numbers
 * until the end, so Now translates between them. A first reading covers all but the topics' text
 * and must find the same topics. If labels now lead elsewhere, a second one covers just the lines
 * whose references are affected. Only when both have succeeded is the outline changed.
 */
#include "langserver/outside_topics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/encoder.h"
#include "langserver/outline_queries.h"

namespace langserver {
namespace {

// What the second pass makes of a line.
enum class Role { kText, kLabel, kEnd, kOtherCommand };

Role RoleOf(std::string_view line) {
  // The role is judged by the part that fits the line capacity; whatever lies beyond it has no
  // say.
  std::string_view held = line.substr(0, kLineCapacity);
  if (held.empty() || held[0] != '%') return Role::kText;
  if (IsLabelLine(held)) return Role::kLabel;
  return EndsPass(held) ? Role::kEnd : Role::kOtherCommand;
}

bool InTopicText(const authoring::Outline& outline, std::uint32_t line) {
  int topic = TopicHolding(outline, line);
  // TopicHolding counts the label line as part of the topic, but that line is not text and may be
  // edited here.
  return topic >= 0 && outline.topics[static_cast<std::size_t>(topic)].label_line != line;
}

// True when every topic keeps its lines: no old line of the region is in a
// topic's text, and every line keeps its role (lines added or removed only
// where no command is among them).
bool KeepsTopics(const authoring::Outline& outline, const LineEdit& edit) {
  const Region& region = edit.region;
  for (std::uint32_t line = region.first; line <= region.old_last; ++line) {
    std::string_view old = edit.OldLine(line);
    if (InTopicText(outline, line) || old.find('\x1A') != std::string_view::npos) return false;
    if (region.delta != 0 && RoleOf(old) != Role::kText) return false;
    // With delta 0 old and new lines share their numbers, so the same `line` serves both calls.
    if (region.delta == 0 && RoleOf(old) != RoleOf(edit.NewLine(line))) return false;
  }
  for (std::uint32_t line = region.first; line <= region.last; ++line) {
    std::string_view now = edit.NewLine(line);
    if (now.find('\x1A') != std::string_view::npos || (region.delta != 0 && RoleOf(now) != Role::kText)) return false;
  }
  return true;
}

// A place of the outline before the edit, in the lines of now.
std::uint32_t Now(const Region& region, std::uint32_t line) {
  return line > region.old_last ? region.Moved(line) : line;
}

// Every line the compiler reads but the topics' text.
SmallSource SourceWithoutTopicText(const Analysis& analysis, const Region& region) {
  const authoring::Outline& outline = analysis.outline;
  SmallSource small;
  std::uint32_t end = Now(region, authoring::LineCount(outline));
  std::uint32_t line = 1;
  for (const authoring::Topic& topic : outline.topics) {
    // A topic without text leaves nothing out, so `line` must not be moved past it.
    if (topic.last_line < topic.first_line) continue;
    for (; line < Now(region, topic.first_line); ++line) AddSourceLine(small, analysis, line, line);
    line = Now(region, topic.last_line) + 1;
  }
  for (; line <= end; ++line) AddSourceLine(small, analysis, line, line);
  return small;
}

// The first pass over that source found every topic where it stands.
bool SameTopics(const authoring::Outline& outline, const Region& region, const authoring::Outline& small,
                const std::vector<std::uint32_t>& real) {
  // The line counts must agree, or the reading stopped early. A reference would mean that some
  // line was taken for topic text, although all of that was left out.
  if (small.fatal || authoring::LineCount(small) != real.size() || small.topics.size() != outline.topics.size() ||
      !small.refs.empty()) {
    return false;
  }
  for (std::size_t t = 0; t < small.topics.size(); ++t) {
    if (real[small.topics[t].label_line - 1] != Now(region, outline.topics[t].label_line)) return false;
  }
  return true;
}

// The lines of the cross references whose label leads elsewhere with the
// labels of `small` than before, in the lines of now.
std::vector<std::uint32_t> LinesLeadingElsewhere(const Analysis& analysis, const Region& region,
                                                 const authoring::Outline& small) {
  std::vector<std::int32_t> first_topic(65536, -1);
  for (const authoring::Topic& topic : small.topics) {
    // Labels from -32768 to 32767 map to slots 0 to 65535. When several topics share a label the
    // first one keeps it, so later ones do not overwrite the slot.
    std::int32_t& first = first_topic[static_cast<std::size_t>(topic.label + 32768)];
    if (first < 0) first = topic.number;
  }
  std::vector<std::uint32_t> lines;
  if (first_topic == analysis.first_topic) return lines;
  for (const authoring::CrossRef& ref : analysis.outline.refs) {
    std::size_t slot = static_cast<std::size_t>(RefLabel(ref) + 32768);
    std::uint32_t line = Now(region, ref.line);
    // References come in line order, so comparing with the last entry is enough to drop repeats.
    // The list ends up sorted, which SourceOfLines and the binary search in ReadOutsideTopicsAgain
    // need.
    if (first_topic[slot] != analysis.first_topic[slot] && (lines.empty() || lines.back() != line)) lines.push_back(line);
  }
  return lines;
}

// Every label line, each topic's `lines` after it.
SmallSource SourceOfLines(const Analysis& analysis, const Region& region, const std::vector<std::uint32_t>& lines) {
  SmallSource small;
  AddOwnLine(small, "%OUTFILE outline.hlp");
  auto next = lines.begin();
  for (const authoring::Topic& topic : analysis.outline.topics) {
    AddSourceLine(small, analysis, Now(region, topic.label_line), 0);
    for (; next != lines.end() && *next <= Now(region, topic.last_line); ++next) AddSourceLine(small, analysis, *next, *next);
  }
  AddOwnLine(small, "%INDEX");
  AddOwnLine(small, "%END");
  return small;
}

// The first pass's findings of `small`, in the lines of the source.
void TakeFirstPass(authoring::Outline& outline, const authoring::Outline& small, const std::vector<std::uint32_t>& real) {
  auto real_line = [&](std::uint32_t line) { return line == 0 ? 0 : real[line - 1]; };
  // SameTopics has matched the topics one by one, so the label is all that is taken from them
  // here.
  for (std::size_t t = 0; t < small.topics.size(); ++t) outline.topics[t].label = small.topics[t].label;
  outline.index = small.index;
  for (authoring::IndexLine& entry : outline.index) entry.line = real_line(entry.line);
  outline.description = small.description;
  outline.description_line = real_line(small.description_line);
  outline.index_line = real_line(small.index_line);
  std::vector<authoring::Report> reports = small.reports;
  for (authoring::Report& report : reports) {
    report.source_line = real_line(report.source_line);
    report.line = report.source_line & 0xFFFFu;
  }
  // The kept second-pass reports go behind the new first-pass ones, the order that AddLineFacts
  // relies on.
  for (authoring::Report& report : outline.reports) {
    if (IsLineReport(report)) reports.push_back(std::move(report));
  }
  outline.reports = std::move(reports);
}

}  // namespace

// Must be called after TakeLineEdit and before the outline's places are moved. On false the
// outline's places and reports are still those from before the edit, though the source holds the
// new lines.
bool ReadOutsideTopicsAgain(Analysis& analysis, const LineEdit& edit, std::string_view path) {
  authoring::Outline& outline = analysis.outline;
  const Region& region = edit.region;
  if (region.old_last > authoring::LineCount(outline) || !TakesLineEdits(outline, outline.source.size(), 0) ||
      !KeepsTopics(outline, edit)) {
    return false;
  }
  SmallSource frame = SourceWithoutTopicText(analysis, region);
  authoring::Outline first_pass = authoring::ReadOutline(frame.bytes, path);
  if (!SameTopics(outline, region, first_pass, frame.real)) return false;
  std::vector<std::uint32_t> lines = LinesLeadingElsewhere(analysis, region, first_pass);
  SmallSource around;
  authoring::Outline second_pass;
  if (!lines.empty()) {
    around = SourceOfLines(analysis, region, lines);
    second_pass = authoring::ReadOutline(around.bytes, "outline");
    if (second_pass.fatal) return false;
  }
  MoveSourceFacts(outline, edit);
  // The places are moved before TakeFirstPass, whose line numbers are already those of now and
  // would otherwise be moved twice.
  MoveLaterPlaces(outline, region);
  TakeFirstPass(outline, first_pass, frame.real);
  if (!lines.empty()) {
    // `lines` holds numbers of now, so this has to follow the move, and it has to come before
    // AddLineFacts, which expects no old entries on these lines.
    DropLineFacts(outline, [&](std::uint32_t line) { return std::binary_search(lines.begin(), lines.end(), line); });
    AddLineFacts(outline, second_pass, around);
  }
  return true;
}

}  // namespace langserver
