// The message filter between the help compiler and the IDE: the compiler's
// report lines come in on standard input and go out as the IDE's
// message-pipe stream (msgfilter/records.h), one record per accepted line.
//
// Nothing is tested for failure: after a failure on either stream the
// reading loop ends at its next end-of-file test and nothing more is written.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "common/text_file.h"
#include "msgfilter/line_ends.h"
#include "msgfilter/records.h"

inline constexpr int kReportLineCapacity = 255;
// The stream can be long; large buffers save system calls on both sides
// (a terminal still gets every record at once).
inline constexpr std::size_t kFilterBuffer = 128 * 1024;
// A report line's message starts in column 10; the text is taken from
// column 9 (the separating blank, trimmed away) for at most kMessageWidth
// columns.
inline constexpr int kMessageColumn = 9;
// A message is copied as one block of kMessageWidth bytes from where it
// starts in the input buffer, which may reach past the loaded bytes: the
// input buffer has that much room after it.
inline constexpr std::size_t kFilterInputSlack = kMessageWidth;

struct FilterRun {
  Text line;                      // the input line being classified, capacity 255
  std::uint16_t line_number = 0;  // parsed from the front of a message line
  std::uint16_t parse_status = 0; // 0 when that parse succeeded
  // Where the lines of the loaded input bytes end.
  LineEndList line_ends;
};

/// The text without its leading blanks (byte 32 only).
Text TrimLeading(const Text& text);

/// Classifies `run.line` and writes its record, if it has one.
void FilterLine(FilterRun& run, TextFile& out);
/// The records of every line of `in`, which has its buffer with
/// kFilterInputSlack after it, or is given one (nothing may have been read
/// from it then).
void FilterLines(FilterRun& run, TextFile& in, TextFile& out);
/// The whole stream: handshake, every line of `in`, end record. `in` has its
/// buffer with kFilterInputSlack after it, or is given one (nothing may
/// have been read from it then).
void RunFilter(FilterRun& run, TextFile& in, TextFile& out);
