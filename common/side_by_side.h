// Independent pieces of work run side by side: each on a thread of its own
// where the work is large enough to gain by it, else one after the other,
// with the same results either way.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

/// Below this many source bytes, work on a source takes less time than
/// starting threads for it.
inline constexpr std::size_t kSourceBytesWorthThreads = 256 * 1024;

/// Runs task(0) to task(count - 1); returns when all have ended.
template <class Task>
void RunSideBySide(std::size_t count, bool worth_threads, Task task) {
  if (!worth_threads || count < 2) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  for (std::size_t i = 1; i < count; ++i) threads.emplace_back([&task, i] { task(i); });
  task(0);
  for (std::thread& thread : threads) thread.join();
}
