// The order of the help index, and of Tessik's listing, which is written to
// become an index section.
//
// Keywords compare byte by byte as unsigned values with a to z folded to A
// to Z, a prefix before the longer keyword. A keyword read after equal ones
// goes in front of all of them, unless the first of them heads the whole
// list: then it goes directly behind that head. (That is where a walk from
// the list's head, the way the order was first defined, puts it.) Which of
// the two happens depends only on whether a smaller keyword was listed when
// it was read, so a list is put in order once it is complete: sorted by
// keyword and reading order, then each group of equal keywords arranged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

/// Negative, zero or positive.
int CompareKeywords(std::string_view a, std::string_view b);

/// Puts a group of equal keywords, given in reading order, in index order.
/// `read_while_heading(item)`: read while no smaller keyword was listed;
/// those are always the first ones of the group.
template <class Iterator, class ReadWhileHeading>
void ArrangeEqualKeywords(Iterator first, Iterator last, ReadWhileHeading read_while_heading) {
  // The rest go in front, latest first, then the group's first item, then
  // the other ones read while heading, latest first.
  Iterator rest = std::find_if_not(first, last, read_while_heading);
  if (rest != first) std::reverse(first + 1, rest);
  std::rotate(first, rest, last);
  std::reverse(first, first + (last - rest));
}

/// Puts [first, last), in reading order, in index order, where it lies.
/// `compare(a, b)` orders two items' keywords as CompareKeywords does;
/// `read_before(a, b)`: a was read before b; `read_while_heading` as above.
template <class Iterator, class Compare, class ReadBefore, class ReadWhileHeading>
void PutInIndexOrder(Iterator first, Iterator last, Compare compare, ReadBefore read_before,
                     ReadWhileHeading read_while_heading) {
  auto before = [&](const auto& a, const auto& b) {
    int by_keyword = compare(a, b);
    return by_keyword != 0 ? by_keyword < 0 : read_before(a, b);
  };
  // A section written by Tessik is in order already.
  if (!std::is_sorted(first, last, before)) std::sort(first, last, before);
  for (Iterator group = first; group != last;) {
    Iterator end = std::find_if(group + 1, last, [&](const auto& item) { return compare(item, *group) != 0; });
    ArrangeEqualKeywords(group, end, read_while_heading);
    group = end;
  }
}

/// The inverse of ArrangeEqualKeywords, for writing a source: for a group of
/// equal keywords that must end up in the order 0, 1, ..., size - 1, the
/// order in which to read them. `heads_list`: the group is read while no
/// smaller keyword is listed.
std::vector<std::size_t> ReadingOrderForGroup(std::size_t size, bool heads_list);
