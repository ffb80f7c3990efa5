// Reading and classifying a large report file on several cores at once.
//
// Each worker reads its own regions: bytes that one thread reads and
// another classifies have to move between the cores, which costs more here
// than classifying them.
#include "msgfilter/parallel_filter.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "common/helper_thread.h"
#include "common/runtime.h"
#include "msgfilter/message_filter.h"

namespace {

constexpr unsigned char kCR = kCarriageReturn;
constexpr unsigned char kLF = kLineFeed;

// Whether a line starts right at a region's start shows in the two bytes
// before it. They are read into the room before the region, which keeps the
// region itself on a page.
constexpr std::size_t kBefore = 2;
constexpr std::size_t kFront = kTextBufferAlignment;
// The line that runs past a region's end is read on in pieces, and only its
// first bytes are kept: what lies past the line capacity is skipped anyway,
// and those bytes hold no CR (the line has not ended) and no byte 26 (the
// data would have).
constexpr std::size_t kHeadKept = 1024;
constexpr std::size_t kPiece = 4096;
static_assert(kHeadKept >= kReportLineCapacity);
constexpr std::size_t kTailRoom = kHeadKept + kPiece + 8;

constexpr std::size_t kThreadStack = 512 * 1024;

enum class SlotState { kFree, kTaken, kDone };

// Whether the data ends with a region, and how.
struct DataEnd {
  bool last = false;              // the data ends in the region or before it
  bool end_of_data_byte = false;  // at byte 26, not at the file's end
  std::uint16_t failure = 0;      // at a failed read
  std::uint64_t position = 0;     // where, in the file, when it is the last
};

// A region's records, and whether the data ends with it.
struct Slot {
  TextBuffer records;
  std::size_t record_bytes = 0;
  DataEnd data_end;
  SlotState state = SlotState::kFree;
};

struct Pipeline;

struct Worker {
  Pipeline* pipeline = nullptr;
  FilterRun run;
  TextFile in, out;
  TextBuffer bytes;  // kFront bytes of room, a region, its tail, the filter's slack
  pthread_t thread{};
};

struct Pipeline {
  ParallelPlan plan;
  int fd = -1;
  std::uint64_t start = 0;  // the file's position at the start: region 0 begins there
  std::vector<Slot> slots;
  std::vector<Worker> workers;

  std::mutex lock;
  std::condition_variable slot_free, records_done;
  std::size_t taken = 0;    // regions a worker took
  std::size_t written = 0;  // regions whose records are written
  bool stopped = false;     // the data has ended, or the writing failed

  Slot& At(std::size_t region) { return slots[region % slots.size()]; }
};

// ---- a region's lines ------------------------------------------------------

// Reads `count` bytes from `at` unless the data ends first; a failure is
// recorded.
std::size_t ReadFully(int fd, unsigned char* into, std::size_t count, std::uint64_t at) {
  std::size_t got = 0;
  while (got < count) {
    std::size_t more = ReadSystemBytesAt(fd, into + got, count - got, at + got);
    if (more == 0) break;
    got += more;
  }
  return got;
}

// The lines that start in a region, where they lie in the worker's bytes.
struct RegionLines {
  std::size_t begin = 0, end = 0;
  DataEnd data_end;
};

// Where the first line that starts at `at` or after it starts, by the line
// rules (b[at - 2] and b[at - 1] are loaded): `end` when none starts before
// `end`, or when that cannot be told from the bytes before it.
std::size_t FirstLineStart(const unsigned char* b, std::size_t at, std::size_t end) {
  if (at >= end) return end;
  if (b[at - 1] == kCR) return b[at] == kLF ? at + 1 : at;
  if (b[at - 2] == kCR && b[at - 1] == kLF) return at;
  const void* cr = std::memchr(b + at, kCR, end - at);
  if (!cr) return end;
  std::size_t position = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - b);
  if (position + 1 >= end) return end;
  return position + 1 + (b[position + 1] == kLF ? 1 : 0);
}

// The end of the last whole line of [begin, end): after a CR whose next
// byte is loaded (and an LF right after it); `begin` when none is whole.
std::size_t EndOfWholeLines(const unsigned char* b, std::size_t begin, std::size_t end) {
  if (end - begin < 2) return begin;
  const void* cr = memrchr(b + begin, kCR, end - 1 - begin);
  if (!cr) return begin;
  std::size_t position = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - b);
  return position + 1 + (b[position + 1] == kLF ? 1 : 0);
}

// The first CR or byte 26 among `count` bytes, or `count`.
std::size_t LineOrDataEnd(const unsigned char* bytes, std::size_t count) {
  const void* cr = std::memchr(bytes, kCR, count);
  std::size_t limit = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - bytes) : count;
  const void* eod = std::memchr(bytes, kEndOfDataByte, limit);
  return eod ? static_cast<std::size_t>(static_cast<const unsigned char*>(eod) - bytes) : limit;
}

// The rest of the line that runs past the region's end (file position
// `from`), put at b[at]: its first kHeadKept bytes, up to its CR. The
// region's lines end with them, and so does that line, with or without its
// CR. Where the file or byte 26 ends the line, the data ends too.
void ReadLineTail(int fd, unsigned char* b, std::size_t at, std::uint64_t from, RegionLines& lines) {
  std::size_t kept = 0;
  for (;;) {
    unsigned char* piece = b + at + kept;
    std::size_t got = ReadSystemBytesAt(fd, piece, kPiece, from);
    if ((lines.data_end.failure = TakeIoError()) != 0) {
      lines.data_end.last = true;
      return;
    }
    std::size_t stop = LineOrDataEnd(piece, got);
    std::size_t keep = std::min(kHeadKept - kept, stop);
    if (stop == got && got > 0) {  // the line goes on
      kept += keep;
      from += got;
      continue;
    }
    lines.end = at + kept + keep;
    if (stop < got && piece[stop] == kCR) return;
    lines.data_end.last = true;
    lines.data_end.end_of_data_byte = stop < got;
    lines.data_end.position = from + stop;
    return;
  }
}

// Reads region `region` with the two bytes before it, and the line that
// runs past its end.
RegionLines ReadRegionLines(Worker& worker, std::size_t region) {
  const Pipeline& pipeline = *worker.pipeline;
  unsigned char* b = worker.bytes.data();
  const std::size_t size = pipeline.plan.region;
  const std::uint64_t at = pipeline.start + region * size;
  const std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(kBefore, at - pipeline.start));
  b[kFront - 2] = b[kFront - 1] = 0;  // neither CR nor LF: as before the data's first byte
  std::size_t got = ReadFully(pipeline.fd, b + kFront - before, size + before, at - before);
  RegionLines lines;
  lines.data_end.failure = TakeIoError();
  const std::size_t loaded = kFront - before + got;
  const std::size_t region_end = kFront + size;
  lines.begin = region == 0 ? kFront : FirstLineStart(b, kFront, std::min(loaded, region_end));
  if (lines.data_end.failure) {
    lines.data_end.last = true;
    lines.end = EndOfWholeLines(b, lines.begin, loaded);
    return lines;
  }
  if (loaded < region_end) {  // the data ends in the region
    lines.data_end.last = true;
    lines.end = loaded;
    lines.data_end.position = at - before + got;
    return lines;
  }
  if (lines.begin >= region_end) {  // a line that started before runs through it
    lines.begin = lines.end = region_end;
    return lines;
  }
  // The region's last line ends at the first CR from its last byte on.
  lines.end = region_end;
  bool ended = b[region_end - 1] == kCR || (b[region_end - 2] == kCR && b[region_end - 1] == kLF);
  if (!ended) ReadLineTail(pipeline.fd, b, region_end, at + size, lines);
  // A line whose end was not read is not the plain loop's either.
  if (lines.data_end.failure) lines.end = EndOfWholeLines(b, lines.begin, region_end);
  return lines;
}

void ClassifyRegion(Worker& worker, std::size_t region, Slot& slot) {
  RegionLines lines = ReadRegionLines(worker, region);
  slot.record_bytes = 0;
  if (lines.end > lines.begin) {
    ReadTextInPlace(worker.in, worker.bytes, lines.begin, lines.end);
    LoadedText loaded = Loaded(worker.in);
    if (loaded.stop < loaded.end) {  // byte 26, before any failure or tail
      lines.data_end.last = true;
      lines.data_end.failure = 0;
      lines.data_end.end_of_data_byte = true;
      lines.data_end.position = worker.pipeline->start + region * worker.pipeline->plan.region + (loaded.stop - kFront);
    }
    FilterLines(worker.run, worker.in, worker.out);
    slot.record_bytes = TakeWrittenBytes(worker.out, slot.records);
  }
  slot.data_end = lines.data_end;
}

void* ClassifyRegions(void* argument) {
  Worker& worker = *static_cast<Worker*>(argument);
  Pipeline& pipeline = *worker.pipeline;
  for (;;) {
    std::size_t region;
    Slot* slot;
    {
      std::unique_lock<std::mutex> hold(pipeline.lock);
      pipeline.slot_free.wait(hold, [&] { return pipeline.stopped || pipeline.At(pipeline.taken).state == SlotState::kFree; });
      if (pipeline.stopped) return nullptr;
      region = pipeline.taken++;
      slot = &pipeline.At(region);
      slot->state = SlotState::kTaken;
    }
    ClassifyRegion(worker, region, *slot);
    {
      std::lock_guard<std::mutex> hold(pipeline.lock);
      slot->state = SlotState::kDone;
    }
    pipeline.records_done.notify_one();
  }
}

// ---- writing ---------------------------------------------------------------

void Stop(Pipeline& pipeline) {
  {
    std::lock_guard<std::mutex> hold(pipeline.lock);
    pipeline.stopped = true;
  }
  pipeline.slot_free.notify_all();
}

// Writes the regions' records in order, up to the one the data ends with
// or a failed write; that one's slot, or null after a failed write.
const Slot* WriteInOrder(Pipeline& pipeline, TextFile& out) {
  for (;;) {
    Slot* slot;
    {
      std::unique_lock<std::mutex> hold(pipeline.lock);
      pipeline.records_done.wait(hold, [&] { return pipeline.At(pipeline.written).state == SlotState::kDone; });
      slot = &pipeline.At(pipeline.written);
    }
    WriteTextBlock(out, std::string_view(reinterpret_cast<const char*>(slot->records.data()), slot->record_bytes));
    if (slot->data_end.last || IoErrorPending()) return IoErrorPending() ? nullptr : slot;
    {
      std::lock_guard<std::mutex> hold(pipeline.lock);
      slot->state = SlotState::kFree;
      ++pipeline.written;
    }
    pipeline.slot_free.notify_all();
  }
}

// The plain loop reads loads of `load` bytes from the start until the data
// ends: the load that holds byte 26 is the last it reads.
void LeavePositionAsThePlainLoop(const Pipeline& pipeline, const DataEnd& end, std::size_t load) {
  std::uint64_t position = end.position;
  if (end.end_of_data_byte) {
    std::uint64_t loads = (end.position - pipeline.start) / load + 1;
    position = pipeline.start + loads * load;
    struct stat info;
    if (fstat(pipeline.fd, &info) == 0) position = std::min<std::uint64_t>(position, static_cast<std::uint64_t>(info.st_size));
  }
  lseek(pipeline.fd, static_cast<off_t>(position), SEEK_SET);
}

// ---- setting up ------------------------------------------------------------

unsigned CoresToUse() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&cores));
}

// Every buffer the threads use, taken before any starts, so that none runs
// out of memory on its way. A failure here leaves the plain loop to run:
// the program's own stop on exhausted memory is held off meanwhile.
bool TakeMemory(Pipeline& pipeline) {
  std::new_handler stop = std::set_new_handler(nullptr);
  bool taken = true;
  try {
    const std::size_t bytes = kFront + pipeline.plan.region + kTailRoom;
    // A line's record is at most twice as long as the line with its end
    // (the last line, with no end, 2 bytes more): no region's records make
    // the memory they go to grow.
    const std::size_t most_records = 2 * bytes + 16;
    // Nothing is cleared: the pages are taken as the workers first use them.
    pipeline.slots.resize(pipeline.plan.regions_in_flight);
    for (Slot& slot : pipeline.slots) slot.records.resize(most_records);
    pipeline.workers.resize(pipeline.plan.workers);
    for (Worker& worker : pipeline.workers) {
      worker.pipeline = &pipeline;
      worker.bytes.resize(bytes + kFilterInputSlack);
      SetTextBuffer(worker.in, bytes, kFilterInputSlack);
      AssignTextMemory(worker.out, "records");
      SetTextBuffer(worker.out, most_records);
      OpenTextWrite(worker.out);
      worker.run.line_ends.resize(bytes + 3);  // the most a region's lines need: the list never grows
    }
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  std::set_new_handler(stop);
  return taken;
}

void JoinWorkers(Pipeline& pipeline, std::size_t started) {
  for (std::size_t i = 0; i < started; ++i) pthread_join(pipeline.workers[i].thread, nullptr);
}

// False, with every started thread ended, when one cannot start.
bool StartWorkers(Pipeline& pipeline) {
  std::size_t started = 0;
  for (Worker& worker : pipeline.workers) {
    if (!StartHelperThread(worker.thread, ClassifyRegions, &worker, kThreadStack)) break;
    ++started;
  }
  if (started == pipeline.workers.size()) return true;
  Stop(pipeline);
  JoinWorkers(pipeline, started);
  return false;
}

}  // namespace

bool ParallelFilterPays(const TextFile& in, const TextFile& out, ParallelPlan& plan) {
  unsigned cores = CoresToUse();
  if (cores < 3 || in.in_memory || in.mode != TextMode::kReading || in.fd < 0 || in.end != 0 ||
      out.mode != TextMode::kWriting || out.flush_after_write) {
    return false;
  }
  struct stat info;
  if (fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  off_t at = lseek(in.fd, 0, SEEK_CUR);
  if (at < 0 || info.st_size - at < static_cast<off_t>(kParallelFilterLeast)) return false;
  // The writer has a core of its own, though it mostly waits.
  plan.workers = std::clamp(cores - 1, 1u, plan.workers);
  return true;
}

bool RunFilterInParallel(TextFile& in, TextFile& out, const ParallelPlan& plan) {
  Pipeline pipeline;
  pipeline.plan = plan;
  pipeline.plan.workers = std::max(pipeline.plan.workers, 1u);
  pipeline.plan.region = std::max<std::size_t>(pipeline.plan.region, 1);
  // Every worker has a slot to fill while the writer writes one.
  pipeline.plan.regions_in_flight = std::max<std::size_t>(pipeline.plan.regions_in_flight, pipeline.plan.workers + 1);
  pipeline.fd = in.fd;
  off_t start = lseek(in.fd, 0, SEEK_CUR);
  if (start < 0) return false;
  pipeline.start = static_cast<std::uint64_t>(start);
  if (!TakeMemory(pipeline) || !StartWorkers(pipeline)) return false;
  SendHandshake(out);
  const Slot* last = WriteInOrder(pipeline, out);
  Stop(pipeline);
  JoinWorkers(pipeline, pipeline.workers.size());
  if (last && last->data_end.failure) {
    // A failed read ends the data after the lines before it, as in the
    // plain loop.
    RecordIoError(last->data_end.failure);
  } else if (last) {
    LeavePositionAsThePlainLoop(pipeline, last->data_end, BufferSize(in));
  }
  SendEnd(out);
  return true;
}
