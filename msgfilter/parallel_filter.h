// The filter of a large report file on several cores. The file is cut into
// regions of a fixed size; a region's lines are those that start in it.
// Each worker thread reads a region itself, and the line that runs past its
// end, classifies those lines and keeps their records; the caller's thread
// writes the records region by region, in the file's order. The stream is
// RunFilter's to the byte.
#pragma once

#include <cstddef>

#include "common/text_file.h"

// Below this many bytes ahead, starting the threads and taking their memory
// costs more than they save.
inline constexpr std::size_t kParallelFilterLeast = std::size_t{16} << 20;

struct ParallelPlan {
  std::size_t region = 128 * 1024;  // bytes of the file a worker reads and classifies at a time
  unsigned workers = 4;             // threads that read and classify
  std::size_t regions_in_flight = 6;  // regions taken and not yet written
};

/// Whether the threads pay for `in` and `out`, and how many to use: `in` a
/// regular file open for reading with nothing read yet and at least
/// kParallelFilterLeast bytes ahead, `out` written to no terminal (which gets each record as
/// it is made), and cores to spare. A pipe is left to the plain loop, as
/// its writer sets the pace.
bool ParallelFilterPays(const TextFile& in, const TextFile& out, ParallelPlan& plan);

/// RunFilter's stream for `in` (a regular file open for reading, nothing
/// read from it yet), written to `out`; the file's position is then where
/// the plain loop leaves it. False, with nothing read or written, when the
/// threads or their memory cannot be had: RunFilter then.
bool RunFilterInParallel(TextFile& in, TextFile& out, const ParallelPlan& plan);
