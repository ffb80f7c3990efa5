/*
 * Finds the comment lines that turn checks off and resolves their labels to topic numbers.
 * ReadTopicComments locates each line, TopicAtLine tells whether it stands inside a topic, and
 * Understand parses the two lists. A line that fails to parse is still returned, perhaps with part
 * of its lists filled, so callers must look at the flags before using them.
 */
#include "authoring/topic_comments.h"

#include <algorithm>
#include <string_view>

#include "authoring/checks.h"
#include "common/number.h"

namespace authoring {

namespace {

constexpr std::string_view kPrefix = "# Helplint: disable ";
constexpr std::string_view kFor = " for ";

// Empty parts are kept and blanks are not trimmed: "a,,b" gives "a", "" and "b". The parts are
// views into `text`.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

bool Understand(const Outline& outline, std::string_view rest, TopicComment& comment) {
  std::size_t at = rest.find(kFor);
  if (at == std::string_view::npos) return false;
  for (std::string_view name : Split(rest.substr(0, at))) {
    if (!IsCheck(name)) return false;
    comment.checks.insert(std::string(name));
  }
  for (std::string_view text : Split(rest.substr(at + kFor.size()))) {
    ParsedNumber label = ParseInt16(text);
    if (!label.Ok()) return false;
    // A label that adds no topic makes the whole comment fail, while one shared by several topics
    // adds them all.
    std::size_t before = comment.topics.size();
    for (const Topic& topic : outline.topics) {
      if (topic.label == label.value) comment.topics.push_back(topic.number);
    }
    if (comment.topics.size() == before) return false;
  }
  return true;
}

}  // namespace

int TopicAtLine(const Outline& outline, std::uint32_t line) {
  auto after = std::upper_bound(outline.topics.begin(), outline.topics.end(), line,
                                [](std::uint32_t l, const Topic& topic) { return l < topic.label_line; });
  if (after == outline.topics.begin()) return -1;
  const Topic& topic = *(after - 1);
  return line <= topic.last_line ? topic.number : -1;
}

// Found by a search of the whole source, which is much faster than a look
// at every line; only a find at a line's start counts.
std::vector<TopicComment> ReadTopicComments(const Outline& outline) {
  std::vector<TopicComment> comments;
  std::string_view data = std::string_view(outline.source).substr(0, outline.data_end);
  const std::vector<std::uint32_t>& starts = outline.line_starts;
  for (std::size_t at = data.find(kPrefix); at != std::string_view::npos; at = data.find(kPrefix, at + 1)) {
    auto found = std::lower_bound(starts.begin(), starts.end(), at);
    if (found == starts.end() || *found != at) continue;
    auto line = static_cast<std::uint32_t>(found - starts.begin() + 1);
    // Names or labels beyond the compiled line's 160 bytes are not seen, so a long list can be cut
    // in the middle of a name.
    std::string_view text = CompiledLine(outline, line);
    TopicComment comment;
    comment.line = line;
    comment.inside_topic = TopicAtLine(outline, line) >= 0;
    comment.understood = Understand(outline, text.substr(kPrefix.size()), comment);
    comments.push_back(std::move(comment));
  }
  return comments;
}

}  // namespace authoring
