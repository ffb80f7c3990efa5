#include "langserver/incremental.h"

#include <string>
#include <string_view>

#include "langserver/line_edit.h"
#include "langserver/outside_topics.h"
#include "langserver/whole_read.h"

namespace langserver {
namespace {

// Every label line, and the text of `topic` (now up to `last_line`) in its
// place: the same topic numbers, the same labels to look up, and that one
// topic's reports. Its lines of the region stand for theirs.
SmallSource SourceAroundTopic(const Analysis& analysis, const authoring::Topic& topic, const Region& region) {
  SmallSource small;
  AddOwnLine(small, "%OUTFILE outline.hlp");
  for (const authoring::Topic& each : analysis.outline.topics) {
    AddSourceLine(small, analysis, each.label_line > region.old_last ? region.Moved(each.label_line) : each.label_line, 0);
    if (each.number != topic.number) continue;
    for (std::uint32_t text = topic.first_line; text <= region.Moved(topic.last_line); ++text) {
      AddSourceLine(small, analysis, text, text >= region.first && text <= region.last ? text : 0);
    }
  }
  AddOwnLine(small, "%INDEX");
  AddOwnLine(small, "%END");
  return small;
}

std::size_t TextBytes(const Analysis& analysis, std::uint32_t first, std::uint32_t last) {
  std::size_t end = last < analysis.byte_starts.size() ? analysis.byte_starts[last] : analysis.outline.source.size();
  return end - analysis.byte_starts[first - 1];
}

// An edit inside one topic's text: its bytes are in place already.
bool ReadTopicTextAgain(Analysis& analysis, const LineEdit& edit) {
  authoring::Outline& outline = analysis.outline;
  const Region& region = edit.region;
  if (region.first < 2 || region.old_last > authoring::LineCount(outline) ||
      !TakesLineEdits(outline, outline.source.size(), edit.text.size())) {
    return false;
  }
  int topic = TopicHolding(outline, region.first);
  if (topic < 0 || TopicHolding(outline, region.old_last) != topic) return false;
  for (std::uint32_t line = region.first; line <= region.old_last; ++line) {
    if (CanChangeOtherLines(edit.OldLine(line))) return false;
  }
  for (std::uint32_t line = region.first; line <= region.last; ++line) {
    if (CanChangeOtherLines(edit.NewLine(line))) return false;
  }
  const authoring::Topic& holder = outline.topics[static_cast<std::size_t>(topic)];
  std::uint32_t last_line = region.Moved(holder.last_line);
  if (!FarBelowCodeLimit(TextBytes(analysis, holder.first_line, last_line), last_line - holder.first_line + 1)) {
    return false;
  }
  SmallSource small = SourceAroundTopic(analysis, holder, region);
  authoring::Outline small_outline = authoring::ReadOutline(small.bytes, "outline");
  if (small_outline.fatal) return false;
  MoveSourceFacts(outline, edit);
  DropLineFacts(outline, [&](std::uint32_t line) { return line >= region.first && line <= region.old_last; });
  MoveLaterPlaces(outline, region);
  AddLineFacts(outline, small_outline, small);
  authoring::Topic& changed = outline.topics[static_cast<std::size_t>(topic)];
  changed.title = changed.last_line >= changed.first_line ? std::string(authoring::CompiledLine(outline, changed.first_line)) : "";
  return true;
}

}  // namespace

ReadAgain Reanalyse(Analysis& analysis, const Document& document) {
  const EditedLines& edited = document.edited;
  std::optional<LineEdit> edit;
  if (analysis.revision != 0 && analysis.revision == document.edits_from && edited.kind == EditedLines::Kind::kSome) {
    Region region{edited.first + 1, edited.last + 1, static_cast<std::uint32_t>(edited.last + 1 - edited.delta),
                  edited.delta};
    edit = TakeLineEdit(analysis, document, region);
  }
  if (!edit) {
    analysis = Analyse(document);
    return ReadAgain::kWholeText;
  }
  std::string path = PathOfUri(document.uri);
  ReadAgain way = ReadAgain::kWholeOutline;
  if (ReadTopicTextAgain(analysis, *edit)) {
    way = ReadAgain::kTopicText;
  } else if (ReadOutsideTopicsAgain(analysis, *edit, path)) {
    way = ReadAgain::kOutsideTopics;
  } else if (ReadWholeInParts(analysis, path)) {
    way = ReadAgain::kWholeInParts;
  } else {
    authoring::RereadOutline(analysis.outline, path);
  }
  FinishAnalysis(analysis);
  analysis.revision = document.revision;
  return way;
}

}  // namespace langserver
