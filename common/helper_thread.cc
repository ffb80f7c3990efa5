/*
 * Starts a thread with signals blocked by blocking them in the caller first, since a new thread
 * inherits its creator's mask.
 */
#include "common/helper_thread.h"

#include <signal.h>

bool StartHelperThread(pthread_t& thread, void* (*body)(void*), void* argument, std::size_t stack) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  if (stack != 0) pthread_attr_setstacksize(&attributes, stack);
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = pthread_create(&thread, &attributes, body, argument) == 0;
  // Restored even when pthread_create failed.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  return started;
}
