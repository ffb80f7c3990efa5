// UTF-8 text (command line, messages) as characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

/// The characters of `text`; nothing when it is not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

}  // namespace viewer
