// What the file layer must do when the program ends in any way; used by
// runtime.cc only.
#pragma once

/// Passes buffered standard output on; failures are ignored.
void FlushStandardOutputAtExit();
/// Hands every open binary file's buffered bytes to the system; failures
/// are ignored (the run is ending anyway).
void FlushBinaryFilesAtExit();
/// The same two, using only calls that are safe inside a signal handler.
void FlushStandardOutputFromSignal();
void FlushBinaryFilesFromSignal();
