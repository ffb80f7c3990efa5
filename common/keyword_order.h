// The order of the help index: keywords compared byte by byte as unsigned
// values with a to z folded to A to Z, a prefix before the longer keyword.
// The compiler sorts its index by it and readers check a file's index by it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

/// Negative, zero or positive.
int CompareKeywords(std::string_view a, std::string_view b);

/// The compiler puts a keyword in front of the equal keywords already listed,
/// except when the first of them heads the whole list: then directly behind
/// that head. For a group of equal keywords that must end up in the order
/// 0, 1, ..., size - 1: the order in which to read them. `heads_list`: the
/// group is read while no smaller keyword is listed.
std::vector<std::size_t> ReadingOrderForGroup(std::size_t size, bool heads_list);
