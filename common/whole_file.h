// A whole file read into memory, by the programs that take one at a time
// (help files, sources held for an editor).
#pragma once

#include <cstddef>
#include <string>

/// Reads the file at `path` into `bytes`, but stops once it holds more than
/// `longest` bytes, so that a device or an endless pipe cannot fill the
/// memory: the caller sees a file longer than `longest`. False when the
/// file cannot be opened or read; `error` then says why ("cannot open it:
/// ..." or "cannot read it: ...", with the system's reason).
bool ReadWholeFile(const std::string& path, std::size_t longest, std::string& bytes,
                   std::string& error);

/// The same for a reader that must never wait: only a plain file whose
/// size is known and at most `longest` is read, opened without waiting
/// for a peer, and only as many bytes as its size. A FIFO, a device, a
/// folder or a file that tells no size (as /proc's do, and an empty one)
/// gives false.
bool ReadPlainFile(const std::string& path, std::size_t longest, std::string& bytes, std::string& error);
