// Threads that take a piece of the main thread's work.
#pragma once

#include <pthread.h>

#include <cstddef>

/// Starts body(argument) on a thread of its own with `stack` bytes of stack
/// (0: the system's default). The thread takes no signal: an interrupt is
/// the main thread's, which passes on what it has written so far, while the
/// helper's half-done work is simply dropped. False when no thread can be
/// had; the caller then does the work itself.
bool StartHelperThread(pthread_t& thread, void* (*body)(void*), void* argument, std::size_t stack = 0);
