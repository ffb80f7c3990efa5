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
