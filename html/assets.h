// The style sheet and script that every site carries, written by the
// program itself so that a site needs nothing from outside its folder.
#pragma once

#include <string_view>

namespace html {

inline constexpr std::string_view kStyleFile = "help.css";
inline constexpr std::string_view kScriptFile = "help.js";

/// help.css: the colours of the IDE's help window, and a light scheme for
/// readers whose system asks for one.
std::string_view StyleSheet();
/// help.js: the IDE's help keys on every page, and the search of the search
/// page over the topics of search-data.js.
std::string_view Script();

}  // namespace html
