/*
 * Writes finished files into an open folder, at once on the caller's thread or in batches on a
 * second one. QueuePage fills a batch that only the builder touches; HandOver moves a full one
 * into the shared list under the lock, and WriteBatches empties that list. StartPageWriter comes
 * first and FinishPageWriter last, since it also hands over the final short batch. The first
 * failure is kept and makes later calls return false.
 */
#include "html/page_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "html/site_folder.h"

namespace html {

namespace {

// Pages per batch, and batches in hand: enough to keep the thread busy, few
// enough to keep a run's memory small.
constexpr std::size_t kBatchPages = 32;
// With 4 batches waiting, up to 4 being written and one being filled, as many as 9 * 32 = 288
// files are held in memory.
constexpr std::size_t kMostBatches = 4;

void WriteBatches(PageWriter& writer) {
  std::unique_lock<std::mutex> hold(writer.lock);
  std::vector<PageBatch> taken;
  for (;;) {
    writer.writer_waiting = true;
    writer.work.wait(hold, [&] { return writer.closing || !writer.batches.empty(); });
    writer.writer_waiting = false;
    // Closing alone does not end the thread: it returns only when the list is empty, so batches
    // handed over before the end are still written.
    if (writer.batches.empty()) return;
    taken.swap(writer.batches);
    if (writer.builder_waiting) writer.room.notify_one();
    hold.unlock();
    std::string error;
    bool ok = true;
    for (const PageBatch& batch : taken) {
      for (const auto& file : batch) {
        if (ok) ok = WriteFileAt(writer.folder_fd, writer.folder, file.first, file.second, error);
      }
    }
    taken.clear();
    hold.lock();
    // Batches that came in meanwhile are dropped, and a builder waiting for room is woken to see
    // the error. The thread then waits for closing, so the join still works.
    if (!ok && writer.error.empty()) {
      writer.error = error;
      writer.batches.clear();
      writer.room.notify_one();
    }
  }
}

void* RunWriter(void* argument) {
  WriteBatches(*static_cast<PageWriter*>(argument));
  return nullptr;
}

// The thread takes no signal: an interrupt is the main thread's, and the
// files half made are simply dropped with the staging folder. False when
// no thread can be had.
bool StartWriterThread(PageWriter& writer) {
  sigset_t all, before;
  sigfillset(&all);
  // A new thread inherits its maker's signal mask, so the signals are blocked before it is made
  // and the old mask is put back afterwards.
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = pthread_create(&writer.thread, nullptr, RunWriter, &writer) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

// Without the thread, each page is written as it comes.
bool WriteNow(PageWriter& writer, const std::string& name, const std::string& bytes) {
  std::string error;
  if (!writer.error.empty()) return false;
  if (WriteFileAt(writer.folder_fd, writer.folder, name, bytes, error)) return true;
  writer.error = error;
  return false;
}

bool HandOver(PageWriter& writer) {
  std::unique_lock<std::mutex> hold(writer.lock);
  writer.builder_waiting = true;
  writer.room.wait(hold, [&] {
    return writer.batches.size() < kMostBatches || !writer.error.empty();
  });
  writer.builder_waiting = false;
  if (!writer.error.empty()) return false;
  writer.batches.push_back(std::move(writer.filling));
  writer.filling.clear();
  if (writer.writer_waiting) writer.work.notify_one();
  return true;
}

}  // namespace

bool StartPageWriter(PageWriter& writer, const std::string& folder, bool threaded) {
  writer.folder = folder;
  writer.folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (writer.folder_fd < 0) {
    writer.error = "cannot open " + folder + ": " + std::strerror(errno);
    return false;
  }
  writer.started = threaded && StartWriterThread(writer);
  return true;
}

bool QueuePage(PageWriter& writer, std::string name, std::string bytes) {
  if (!writer.started) return WriteNow(writer, name, bytes);
  writer.filling.emplace_back(std::move(name), std::move(bytes));
  return writer.filling.size() < kBatchPages || HandOver(writer);
}

bool FinishPageWriter(PageWriter& writer) {
  if (writer.started) {
    if (!writer.filling.empty()) HandOver(writer);
    {
      std::lock_guard<std::mutex> hold(writer.lock);
      writer.closing = true;
      writer.work.notify_one();
    }
    // After the join no other thread uses the writer, so the error is read below without the lock.
    pthread_join(writer.thread, nullptr);
    writer.started = false;
  }
  if (writer.folder_fd >= 0) {
    close(writer.folder_fd);
    writer.folder_fd = -1;
  }
  return writer.error.empty();
}

}  // namespace html
