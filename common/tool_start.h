// The start of every program that is not one of the three the IDE runs
// (those keep their run-time error stops, see runtime.h): a failed write
// returns its error instead of killing the program, and an exhausted heap
// ends it with "PROGRAM: out of memory" on standard error and exit code 2,
// never with an abort.
#pragma once

#include <string_view>

inline constexpr int kToolOutOfMemoryExit = 2;

/// Call first in main; `program` names the program in the out-of-memory line.
void StartTool(std::string_view program);
