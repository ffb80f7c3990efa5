// The one I/O error code that serves the whole program: a failing file
// operation stores its code, and it stays until TakeIoError fetches it (or
// the program ends on it, common/runtime.h). The file layers record their
// failures here and know nothing of how the program ends.
#pragma once

#include <cstdint>
#include <string>

/// Codes beyond the system's own: a short write to a disk file, device
/// failures and exhausted memory.
inline constexpr std::uint16_t kDiskFull = 101;
inline constexpr std::uint16_t kDeviceWriteProtected = 150;
inline constexpr std::uint16_t kDeviceNotReady = 152;
inline constexpr std::uint16_t kDeviceFailure = 162;
inline constexpr std::uint16_t kOutOfMemory = 203;

/// Maps a system error number to the code that the tools report.
std::uint16_t IoCodeFromErrno(int error_number);
/// What an I/O error code means, for a message: "no such file (I/O error 2)".
std::string IoErrorReason(std::uint16_t code);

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
