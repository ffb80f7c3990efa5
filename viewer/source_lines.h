// Where a topic's label line stands in its help source, for opening an
// editor there.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace viewer {

/// The 1-based line number of the label line that opens topic `topic` in
/// the source `bytes`, as the compiler's passes find it; nothing when the
/// source has no such topic.
std::optional<std::size_t> LabelLineOf(std::string_view bytes, std::size_t topic);

}  // namespace viewer
