// UTF-8 as characters, by one rule: a character is the shortest sequence
// for it, so the leads C0 and C1 (which could begin only overlong ones) and
// F5 to FF (beyond U+10FFFF) begin none, and neither do a longer form of a
// shorter character, a surrogate (D800 to DFFF) or a value past U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The character at `at` (which must lie in `text`), with `at` moved past
/// it; U+FFFD, with `at` moved by one byte, where no character begins.
char32_t NextCharacter(std::string_view text, std::size_t& at);

/// The characters of `text`; nothing when it is not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
