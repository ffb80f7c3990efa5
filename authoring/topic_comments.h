// Checks turned off for some topics by a comment line in the source:
//
//   # Helplint: disable NAME[,NAME...] for LABEL[,LABEL...]
//
// The line must stand outside every topic (before the first label line, or
// in the index section), where the compiler passes it over; inside a topic
// a # line is help text, and the comment there would be shown to readers.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "authoring/outline.h"

namespace authoring {

struct TopicComment {
  std::uint32_t line = 0;
  bool inside_topic = false;  // shown as help text, so it turns nothing off
  bool understood = false;    // names known checks and labels of topics
  std::set<std::string> checks;
  std::vector<std::uint16_t> topics;  // the topics of the labels it names
};

/// Every such comment line, in line order.
std::vector<TopicComment> ReadTopicComments(const Outline& outline);

/// The topic whose lines (its label line included) hold `line`, or -1.
int TopicAtLine(const Outline& outline, std::uint32_t line);

}  // namespace authoring
