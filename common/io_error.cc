#include "common/io_error.h"

#include <cerrno>

thread_local std::uint16_t io_error_code = 0;

namespace {

// System error numbers as the tools report them. Where the help author's
// documentation names a code (2 file not found, 3 path not found, 4 too
// many open files, 5 access denied, 101 disk full, 150 write-protected,
// 152 not ready, 162 general failure) that code is used; the rest follow the
// same numbering: 6 bad handle, 8 no memory, 12 invalid access (a bad
// address), 25 seek error (a channel that cannot seek), 29 write fault (a
// broken pipe), 87 invalid parameter; anything else is a general failure.
struct ErrnoCode {
  int error_number;
  std::uint16_t code;
};

constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, 2},  {ENOTDIR, 3},     {ENAMETOOLONG, 3}, {ELOOP, 3},  {EMFILE, 4},
    {ENFILE, 4},  {EACCES, 5},      {EPERM, 5},        {EISDIR, 5}, {ETXTBSY, 5},
    {EBADF, 6},   {ENOMEM, 8},      {EINVAL, 87},      {ESPIPE, 25}, {EPIPE, 29},
    {EFAULT, 12}, {ENOSPC, kDiskFull}, {EFBIG, kDiskFull}, {EDQUOT, kDiskFull},
    {EROFS, kDeviceWriteProtected}, {ENXIO, kDeviceNotReady}, {ENODEV, kDeviceNotReady},
    {EIO, kDeviceFailure},
};

}  // namespace

std::uint16_t IoCodeFromErrno(int error_number) {
  for (const ErrnoCode& entry : kErrnoCodes) {
    if (entry.error_number == error_number) return entry.code;
  }
  return kDeviceFailure;
}

std::string IoErrorReason(std::uint16_t code) {
  struct Reason {
    std::uint16_t code;
    const char* text;
  };
  static constexpr Reason kReasons[] = {
      {2, "no such file"},         {3, "no such path, or a name too long"},
      {4, "too many open files"},  {5, "access denied, or a folder"},
      {8, "out of memory"},        {kDeviceNotReady, "device not ready"},
      {kDeviceFailure, "device failure"},
  };
  std::string text = "I/O error " + std::to_string(code);
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return reason.text + (" (" + text + ")");
  }
  return text;
}

void RecordIoError(std::uint16_t code) {
  if (io_error_code == 0) io_error_code = code;
}

void SetIoError(std::uint16_t code) {
  io_error_code = code;
}

std::uint16_t TakeIoError() {
  std::uint16_t code = io_error_code;
  io_error_code = 0;
  return code;
}
