// The order of the help index: keywords compared byte by byte as unsigned
// values with a to z folded to A to Z, a prefix before the longer keyword.
// The compiler sorts its index by it and readers check a file's index by it.
#pragma once

#include <string_view>

/// Negative, zero or positive.
int CompareKeywords(std::string_view a, std::string_view b);
