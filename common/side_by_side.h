// Independent pieces of work run side by side: each on a thread of its own
// where the work is large enough to gain by it, else one after the other,
// with the same results either way. A piece whose thread cannot be had is
// done by the calling thread.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <vector>

#include "common/helper_thread.h"

/// Below this many source bytes, work on a source takes less time than
/// starting threads for it.
inline constexpr std::size_t kSourceBytesWorthThreads = 256 * 1024;

namespace side_by_side {

template <class Task>
struct Piece {
  Task* task = nullptr;
  std::size_t index = 0;
  pthread_t thread{};
  bool started = false;
};

template <class Task>
void* RunPiece(void* argument) {
  Piece<Task>& piece = *static_cast<Piece<Task>*>(argument);
  (*piece.task)(piece.index);
  return nullptr;
}

}  // namespace side_by_side

/// Runs task(0) to task(count - 1); returns when all have ended.
template <class Task>
void RunSideBySide(std::size_t count, bool worth_threads, Task task) {
  if (!worth_threads || count < 2) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::vector<side_by_side::Piece<Task>> pieces(count - 1);
  for (std::size_t i = 1; i < count; ++i) {
    side_by_side::Piece<Task>& piece = pieces[i - 1];
    piece.task = &task;
    piece.index = i;
    piece.started = StartHelperThread(piece.thread, side_by_side::RunPiece<Task>, &piece);
  }
  task(0);
  for (side_by_side::Piece<Task>& piece : pieces) {
    if (piece.started) {
      pthread_join(piece.thread, nullptr);
    } else {
      task(piece.index);
    }
  }
}
