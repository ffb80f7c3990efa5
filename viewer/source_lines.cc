/*
 * Finds a topic's label line by going through the source's outline in order; the first topic with
 * that number wins.
 */
#include "viewer/source_lines.h"

#include "authoring/outline.h"

namespace viewer {

std::optional<std::size_t> LabelLineOf(std::string_view bytes, std::size_t topic) {
  authoring::Outline outline = authoring::ReadOutline(bytes);
  for (const authoring::Topic& found : outline.topics) {
    if (found.number == topic) return found.label_line;
  }
  return std::nullopt;
}

}  // namespace viewer
