// The compiler's binary output file: byte blocks, position queries and seeks.
//
// Writes are gathered in a buffer and handed over when it is full, before a
// seek, at close and whenever the program ends (normal end, run-time error
// stop, interrupt), so the file on disk always holds what writing each block
// at once would have left. FlushBinaryFile lets a caller make a pending
// failure show where unbuffered writes would have shown it.
//
// The same operations can also keep the bytes in memory, or keep nothing but
// the position: a caller that only wants the compiler's reports writes no
// file, and every position and limit still comes out as with a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class BinarySink { kFile, kMemory, kNothing };

struct BinaryFile {
  BinarySink sink = BinarySink::kFile;  // chosen before CreateBinaryFile
  std::vector<unsigned char> memory;     // kMemory: the file's bytes
  std::string name;
  int fd = -1;
  bool open = false;
  bool standard = false;
  std::vector<unsigned char> buffer;
  std::size_t buffered = 0;    // bytes in `buffer`, to go at `base`
  std::int64_t base = 0;       // file position of buffer[0]
};

void AssignBinary(BinaryFile& file, std::string name);
/// Creates the file or empties an existing one; the empty name means
/// standard output. A regular file is held under an exclusive advisory
/// lock until it is closed, and one that another run holds fails instead
/// of being emptied. Failure goes to the I/O error code. A memory or empty
/// sink opens without touching any file and never fails.
void CreateBinaryFile(BinaryFile& file);
void WriteBlock(BinaryFile& file, const void* bytes, std::size_t count);
std::int64_t FilePosition(BinaryFile& file);
void SeekFile(BinaryFile& file, std::int64_t position);
/// Cuts the file at the current position (a help file that must not be
/// mistaken for a complete one is emptied this way).
void TruncateBinaryFile(BinaryFile& file);
void FlushBinaryFile(BinaryFile& file);
void CloseBinaryFile(BinaryFile& file);

/// For the program's end (common/runtime.h), however it comes: hands every
/// open file's buffered bytes to the system; failures are ignored (the run
/// is ending anyway), a pending code stays.
void FlushBinaryFilesAtExit();
/// The same, using only calls that are safe inside a signal handler.
void FlushBinaryFilesFromSignal();
