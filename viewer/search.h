// Searching the text of every topic, ignoring case, in reading order from a
// place onwards and round to the place again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/document.h"

namespace viewer {

struct TextPlace {
  std::size_t topic = 0;
  std::size_t row = 0;
  std::size_t column = 0;
};

struct Hit {
  TextPlace at;
  std::size_t length = 0;
};

/// The first place at or after (`row`, `column`) where `pattern` (topic text
/// bytes) stands in `rows`, ignoring the case of a to z.
std::optional<TextPlace> FindInRows(const std::vector<std::string>& rows,
                                    std::string_view pattern, std::size_t row,
                                    std::size_t column);

/// The first hit at or after `from` through every topic of `doc`, going on
/// at topic 0 after the last one; nothing for the empty pattern or when no
/// topic holds it. Rows are those that the screen shows at text width
/// `width` (no delimiters).
std::optional<Hit> SearchTopics(const Document& doc, std::string_view pattern, TextPlace from,
                                std::size_t width);

}  // namespace viewer
