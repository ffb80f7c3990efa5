// How every tool starts and ends. A pending I/O error code (common/io_error.h)
// ends the program at CheckIo with the run-time error line
//   "Runtime error NNN at SSSS:OOOO." CR LF
// on standard output, after everything written before it, with exit code NNN.
#pragma once

#include <cstdint>
#include <source_location>

#include "common/io_error.h"

/// The exit code of a user interrupt.
inline constexpr int kInterruptExitCode = 255;

/// The run-time error stop: buffered output first, then the error line,
/// then exit with `code`.
[[noreturn]] void RuntimeErrorStop(std::uint16_t code,
                                   std::source_location place = std::source_location::current());

/// Ends the program with the run-time error stop when a code is pending.
inline void CheckIo(std::source_location place = std::source_location::current()) {
  if (io_error_code != 0) [[unlikely]] RuntimeErrorStop(io_error_code, place);
}

/// Flushes standard output (ignoring a failure) and exits with `code`.
[[noreturn]] void EndProgram(int code);

/// Installs what every tool needs before its first step: the interrupt
/// handler (exit 255, standard output flushed, no error line), memory
/// exhaustion as stop 203, and broken pipes and file-size limits as write
/// failures, not signals.
void StartProgram();
