// Where the lines of a loaded block end, found for the whole block at once.
// Searching each line for its CR ends at a branch that the line's length
// makes hard to foresee, and the next line has to wait for it; the list is
// made in loops without such a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/text_file.h"

/// Room for the positions of a load's line ends: one for every byte at
/// most, of which a few are used, so the room is not cleared when it grows
/// (the positions are written before they are read) and its pages are only
/// taken as they are used.
using LineEndList = std::vector<std::uint32_t, PageAlignedAllocator<std::uint32_t>>;

/// What ListLineEnds found in a block.
struct LineEnds {
  std::size_t count = 0;   // positions listed, `stop` included
  bool holds_nul = false;  // whether a byte of [from, stop) is 0x00
};

/// The positions of the CRs among bytes [from, stop) of a block shorter than
/// 4 GB (a load), in order, followed by `stop` itself, so that every line
/// has an end in the list; `ends` may be longer than their count. Whether
/// those bytes hold a 0x00 is noted in the same pass, as the filter copies
/// a text field as it stands only where none is there.
LineEnds ListLineEnds(LineEndList& ends, const unsigned char* bytes, std::size_t from,
                      std::size_t stop);
/// The same without the 32-byte steps that ListLineEnds takes where the
/// processor has them.
LineEnds ListLineEndsNarrow(LineEndList& ends, const unsigned char* bytes, std::size_t from,
                            std::size_t stop);
