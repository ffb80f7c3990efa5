// Where a topic's label line stands in its help source, for opening an
// editor there.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace viewer {

/// The 1-based line number of the label line that opens topic `topic`: the
/// topic-th line (from 0) that begins with "%" and whose rest is a context
/// label, before the %END line. Lines end at CR LF or a lone CR, and byte 26
/// ends the source, as the compiler reads it.
std::optional<std::size_t> LabelLineOf(std::string_view source, std::size_t topic);

}  // namespace viewer
