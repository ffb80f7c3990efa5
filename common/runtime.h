// Failures and program end, shared by every tool.
//
// One I/O error code serves the whole program: a failing file operation
// stores its code, and it stays until TakeIoError fetches it or CheckIo ends
// the program with the run-time error line
//   "Runtime error NNN at SSSS:OOOO." CR LF
// on standard output, after everything written before it, with exit code NNN.
#pragma once

#include <cstdint>
#include <source_location>

/// Codes beyond the system's own: a short write to a disk file, device
/// failures, exhausted memory, and the exit code of a user interrupt.
inline constexpr std::uint16_t kDiskFull = 101;
inline constexpr std::uint16_t kDeviceWriteProtected = 150;
inline constexpr std::uint16_t kDeviceNotReady = 152;
inline constexpr std::uint16_t kDeviceFailure = 162;
inline constexpr std::uint16_t kOutOfMemory = 203;
inline constexpr int kInterruptExitCode = 255;

/// Maps a system error number to the code that the tools report.
std::uint16_t IoCodeFromErrno(int error_number);

/// The run-time error stop: buffered output first, then the error line,
/// then exit with `code`.
[[noreturn]] void RuntimeErrorStop(std::uint16_t code,
                                   std::source_location place = std::source_location::current());

/// The program's one I/O error code; 0 while no failure is pending. Read
/// inline, since every line read and written tests it. Each thread has its
/// own: the program's files are the main thread's, and a helper thread's
/// failure reaches the program only where its owner passes the code on.
extern thread_local std::uint16_t io_error_code;

/// Records a failure unless one is already pending.
void RecordIoError(std::uint16_t code);
/// Records a failure, replacing a pending one (binary file operations run
/// whatever is pending, and the last one's result is what counts).
void SetIoError(std::uint16_t code);
inline bool IoErrorPending() {
  return io_error_code != 0;
}
/// Returns the pending code and clears it.
std::uint16_t TakeIoError();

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
