// Makes the files of the staging folder on a thread of its own. A file system
// makes the files of one folder one at a time, and for a site of many topics
// that is most of the run; building the pages meanwhile hides the rest.
//
// Files are handed over in batches, so that the two threads meet (and wake
// each other) once per batch, not once per page.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace html {

using PageBatch = std::vector<std::pair<std::string, std::string>>;  // name, bytes

struct PageWriter {
  int folder_fd = -1;
  std::string folder;  // the folder's path, for messages
  PageBatch filling;   // the builder's batch, not yet handed over
  // Shared with the thread, under `lock`:
  std::mutex lock;
  std::condition_variable work;  // batches came, or the end
  std::condition_variable room;  // batches were taken, or a file failed
  std::vector<PageBatch> batches;
  bool writer_waiting = false;
  bool builder_waiting = false;
  bool closing = false;
  std::string error;  // the first failure; the writer stops there
  pthread_t thread{};
  bool started = false;  // else the pages are written as they come
};

/// Opens `folder` and, when `threaded`, starts the thread (without one, or
/// when none can be had, each file is made as it is queued); false with
/// `error` set when the folder cannot be opened.
bool StartPageWriter(PageWriter& writer, const std::string& folder, bool threaded);
/// Hands a whole file to the thread. False once a file has failed: queue no
/// more.
bool QueuePage(PageWriter& writer, std::string name, std::string bytes);
/// Waits until every queued file is made; false when one failed.
bool FinishPageWriter(PageWriter& writer);

}  // namespace html
