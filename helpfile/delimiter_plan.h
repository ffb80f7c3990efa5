// Which delimiter characters of a topic's decoded lines a source writes as
// tildes, and with which labels.
//
// In the help file a cross reference is only the character 0x02 before and
// after its text, plus a target in the topic's keyword list; the character
// 0x02 written plainly in a source reads back the same but adds no target.
// So a topic's k targets may stand on any k pairs of delimiter characters,
// in order, each pair within one line, as long as the tildes written for
// them read back as lone tildes, their labels do not run into digits of the
// text, and each line stays within the line capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpfile/reader.h"

namespace helpfile {

// Topic t has the label t, except that the label 2, on which the compiler
// falls back for a cross reference without a label, may be swapped with the
// topic that such cross references lead to.
struct Labels {
  std::vector<std::int32_t> of_topic;
  std::uint16_t fallback_target = kFallbackTopic;  // where label 2 leads
  std::int32_t unused = 0;                         // a label that no topic has
};

/// `fallback`: the topic to get label 2; none keeps label 2 on topic 2.
Labels MakeLabels(std::size_t topics, std::optional<std::size_t> fallback);

/// The label that leads a cross reference to `target`. The fallback topic 2
/// is a valid target even in a file with fewer topics, reached by a label
/// that no topic has.
std::int32_t LabelOf(const Labels& labels, std::uint16_t target);

enum class CloseForm {
  kLabelled,  // ~:label
  kBare,      // ~ alone: the fallback label
  kColon,     // ~: with no digits: the fallback label, where a ':' or '~' follows
  kLineEnd,   // nothing: the compiler closes the keyword at the line's end
};

struct Pair {
  std::size_t open = 0, close = 0;  // of the delimiter characters in the line
  std::uint16_t target = 0;
  CloseForm form = CloseForm::kLabelled;
};

struct TopicPlan {
  std::vector<std::vector<Pair>> lines;  // per decoded line
  std::size_t placed = 0;                // targets that found a pair
};

/// The delimiter characters of a decoded line.
std::size_t CountMarks(std::string_view line);
/// The most delimiter characters a written line of `capacity` bytes holds:
/// each takes a byte of it, except one that closes a keyword at the line's
/// end. A line with more is planned with none of them as a pair.
inline std::size_t MarksALineHolds(std::size_t capacity) { return capacity + 1; }

/// Places the topic's targets so that every written line keeps within
/// `capacity` where that can be done at all; otherwise places as many as
/// it can. Memory and time are those of the topic's size: a line of
/// `capacity` bounds a line's plan, and a topic too large to plan in full is
/// planned greedily.
TopicPlan PlanTopic(const Labels& labels, const Topic& topic, std::size_t capacity);

/// The source line for a decoded line and its pairs.
std::string WriteLine(const Labels& labels, std::string_view line, const std::vector<Pair>& pairs);

}  // namespace helpfile
