// The C API's batch (bathysim_batch_*): many simulators made from one set
// of options, stepped together on a fixed pool of threads, each exactly as
// a lone simulator; every simulator's work is its own thread's for the
// call, and a failure's message is copied out of the thread that met it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/api_status.h"
#include "api/scenario_api.h"
#include "bathysim/bathysim.h"

namespace {

using bathysim::api::fail;
using bathysim::api::ok;

// bathysim_options with its strings and scenario held by the batch.
class OwnedOptions {
 public:
  explicit OwnedOptions(const bathysim_options* given) {
    if (given == nullptr) return;
    data_dir_ = copy(given->data_dir);
    scenario_ = copy(given->scenario);
    replay_file_ = copy(given->replay_file);
    keys_file_ = copy(given->keys_file);
    if (given->scenario_data != nullptr) scenario_data_ = std::make_unique<bathysim_scenario>(*given->scenario_data);
  }

  bathysim_options options() const {
    bathysim_options made;
    bathysim_options_init(&made);
    made.data_dir = text(data_dir_);
    made.scenario = text(scenario_);
    made.replay_file = text(replay_file_);
    made.keys_file = text(keys_file_);
    made.scenario_data = scenario_data_.get();
    return made;
  }

 private:
  static std::optional<std::string> copy(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  }
  static const char* text(const std::optional<std::string>& held) { return held ? held->c_str() : nullptr; }

  std::optional<std::string> data_dir_, scenario_, replay_file_, keys_file_;
  std::unique_ptr<bathysim_scenario> scenario_data_;
};

// A fixed pool: run(n, job) calls job(0..n-1) on the pool's threads and the
// caller's (thread 0), and returns once every call has. Thread t takes job
// t first, so a simulator's job runs on the same thread call after call
// and its memory stays in that core's cache; a thread that has done its
// own takes any job not yet taken. A batch's call is short (a few steps
// for a learner), so a thread that has done its share spins a little for
// the next call before it sleeps, and the caller spins a little before it
// waits; neither takes the lock unless the caller sleeps. The threads sleep
// on a count of wake-ups, not on a lock: woken together, they start
// together (woken through a condition variable, each waited for the lock in
// turn, and 7 took about 300 us to start). A job is taken by
// marking it with the call's number, and only from an earlier call's mark,
// so a thread that comes late for one call never takes a job of the next.
// A call of one job, or on a pool of one thread, runs on the caller alone.
class ThreadPool {
 public:
  ThreadPool(int threads, int most_jobs)
      : taken_(static_cast<size_t>(std::max(threads, most_jobs))) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
  }
  ~ThreadPool() {
    stopping_.store(true);
    wakes_.fetch_add(1);
    wakes_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  static void pause() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  // count: at most the pool's threads or most_jobs, whichever is more.
  void run(int count, const std::function<void(int)>& job) {
    if (workers_.empty() || count <= 1) {
      for (int i = 0; i < count; ++i) job(i);
      return;
    }
    job_.store(&job);
    unfinished_.store(count);
    const uint32_t call = ++call_;
    published_.store(uint64_t{call} << 32 | static_cast<uint32_t>(count));
    if (sleeping_.load() > 0) {
      wakes_.fetch_add(1);
      wakes_.notify_all();
    }
    takeJobs(published_.load(), 0);
    if (!spinWhile([this] { return unfinished_.load() != 0; })) {
      std::unique_lock<std::mutex> lock(mutex_);
      caller_waits_.store(true);
      done_.wait(lock, [this] { return unfinished_.load() == 0; });
      caller_waits_.store(false);
    }
  }

 private:
  // How long a thread spins before it sleeps: about what a learner's own
  // work between two calls takes.
  static constexpr std::chrono::microseconds kSpinTime{200};

  // Spins while `condition` holds, for kSpinTime at most; false if it still holds.
  template <typename Condition>
  static bool spinWhile(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    while (condition()) {
      for (int i = 0; i < 8; ++i) pause();
      if (std::chrono::steady_clock::now() > until) return !condition();
    }
    return true;
  }

  // Takes job i of the call `published` names, if no one has.
  bool take(uint32_t call, int i) {
    std::atomic<uint32_t>& mark = taken_[static_cast<size_t>(i)];
    uint32_t was = mark.load();
    // Marks only grow: a mark of this call or a later one is taken.
    while (static_cast<int32_t>(was - call) < 0) {
      if (mark.compare_exchange_weak(was, call)) return true;
    }
    return false;
  }

  // Runs the call's jobs this thread takes: its own, then any left. While a
  // thread holds a job not yet done the call cannot end, so the job it
  // reads then is the call's.
  void takeJobs(uint64_t published, int own) {
    const uint32_t call = static_cast<uint32_t>(published >> 32);
    const int count = static_cast<int>(static_cast<uint32_t>(published));
    for (int k = 0; k < count; ++k) {
      const int i = (own + k) % count;
      if (!take(call, i)) continue;
      (*job_.load())(i);
      if (unfinished_.fetch_sub(1) == 1 && caller_waits_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
      }
    }
  }

  void work(int own) {
    uint64_t seen = 0;
    for (;;) {
      if (!spinWhile([&] { return published_.load() == seen && !stopping_.load(); })) {
        // Counted as sleeping before it looks again: a call published after
        // that look sees it and wakes it.
        sleeping_.fetch_add(1);
        for (;;) {
          const uint32_t wakes = wakes_.load();
          if (stopping_.load() || published_.load() != seen) break;
          wakes_.wait(wakes);
        }
        sleeping_.fetch_sub(1);
      }
      if (stopping_.load()) return;
      seen = published_.load();
      takeJobs(seen, own);
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::atomic<uint32_t> wakes_{0};
  // Each job's mark: the number of the last call that took it.
  std::vector<std::atomic<uint32_t>> taken_;
  // Written only by the calling thread, before the call is published.
  std::atomic<const std::function<void(int)>*> job_{nullptr};
  uint32_t call_ = 0;
  // The present call: its number above its count of jobs.
  std::atomic<uint64_t> published_{0};
  std::atomic<int> unfinished_{0};
  std::atomic<int> sleeping_{0};
  std::atomic<bool> caller_waits_{false};
  std::atomic<bool> stopping_{false};
};

// A lock held for a few instructions: a thread that finds it taken spins
// rather than sleeps (a sleeping thread is woken tens of microseconds late).
class SpinLock {
 public:
  void lock() {
    while (taken_.exchange(true, std::memory_order_acquire)) {
      while (taken_.load(std::memory_order_relaxed)) ThreadPool::pause();
    }
  }
  void unlock() { taken_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> taken_{false};
};

// Whether options would have every simulator write the same file.
bathysim_status checkNoOutputs(const bathysim_options* options) {
  if (options != nullptr && (options->trace_file != nullptr || options->record_file != nullptr)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "a batch writes no trace or recording: make a lone simulator for one");
  }
  return BATHYSIM_OK;
}

std::string simulatorMessage(int index, const std::string& message) {
  return "simulator " + std::to_string(index) + ": " + message;
}

// A simulator's room for the columns of a run: the pieces' column
// pointers, and for bathysim_batch_run the piece's values in their types.
struct Scratch {
  std::vector<unsigned char> bytes;
  std::vector<void*> columns;
};

// One number field of a run.
struct Column {
  int field;
  bathysim_type type;
  size_t bytes;
};

// The fields of a run, each one value of a number type, into *chosen.
bathysim_status chosenColumns(const int* fields, int field_count, std::vector<Column>* chosen) {
  for (int f = 0; f < field_count; ++f) {
    const bathysim_field* field = bathysim_field_at(fields[f]);
    if (field == nullptr) return BATHYSIM_ERROR_FIELD;
    if (field->type == BATHYSIM_STRING) {
      return fail(BATHYSIM_ERROR_FIELD, std::string(field->name) + " is a string, not a number");
    }
    if (field->count != 1) {
      return fail(BATHYSIM_ERROR_FIELD, std::string(field->name) + " is an array: read it from bathysim_batch_sim");
    }
    chosen->push_back({fields[f], field->type,
                       field->type == BATHYSIM_FLOAT64 ? 8u : field->type == BATHYSIM_INT16 ? 2u : 4u});
  }
  return BATHYSIM_OK;
}

}  // namespace

struct bathysim_batch {
  OwnedOptions options;
  std::vector<bathysim_sim*> sims;
  std::unique_ptr<ThreadPool> pool;
  // Each simulator's status and message of the present call.
  std::vector<bathysim_status> statuses;
  std::vector<std::string> messages;
  std::vector<Scratch> scratch;

  // The start every simulator made from the batch's own options has,
  // taken once they are made: a reset to it is put back in place.
  struct bathysim_snapshot* start = nullptr;
  // Whether each simulator was made from the batch's own options.
  std::vector<char> own;

  // Whether a run or step is going on, and whether it was asked to stop.
  static constexpr uint32_t kRunning = 1, kInterrupted = 2;
  std::atomic<uint32_t> call{0};
  static_assert(std::atomic<uint32_t>::is_always_lock_free, "an interrupt from a signal handler");

  // Marks a run or step as going on for its length: an interrupt is for it alone.
  class Call {
   public:
    explicit Call(bathysim_batch& batch) : batch_(batch) { batch_.call.store(kRunning); }
    ~Call() { batch_.call.store(0); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    bathysim_batch& batch_;
  };

  void interrupt() {
    uint32_t now = call.load();
    while ((now & kRunning) != 0 && !call.compare_exchange_weak(now, now | kInterrupted)) {
    }
  }
  bool interrupted() const { return (call.load(std::memory_order_relaxed) & kInterrupted) != 0; }

  // The most steps a simulator runs between two looks at the interrupt.
  static constexpr int64_t kPiece = 256;

  // Runs `steps` steps of one simulator (0: its pressed keys only) as
  // piece(at, count, &done) calls of at most kPiece steps from step `at`
  // of the call's, the interrupt looked at before each; a status that is
  // not BATHYSIM_OK ends it. BATHYSIM_INTERRUPTED when the interrupt came
  // with steps left. *ran: the steps run.
  template <typename Piece>
  bathysim_status inPieces(int64_t steps, Piece piece, int64_t* ran) const {
    *ran = 0;
    for (int64_t at = 0;;) {
      if (interrupted()) return BATHYSIM_INTERRUPTED;
      const int64_t count = std::min(steps - at, kPiece);
      int64_t done = 0;
      const bathysim_status status = piece(at, count, &done);
      *ran += done;
      at += count;
      if (status != BATHYSIM_OK || at >= steps) return status;
    }
  }

  explicit bathysim_batch(const bathysim_options* given) : options(given) {}
  ~bathysim_batch() {
    bathysim_snapshot_free(start);
    for (bathysim_sim* sim : sims) bathysim_destroy(sim);
  }

  // A simulator whose program ended before the call runs no more steps: it
  // says BATHYSIM_ENDED again rather than fail the batch's call.
  bathysim_status endedBefore(int index) const {
    bathysim_sim* sim = sims[static_cast<size_t>(index)];
    return sim != nullptr && bathysim_ended(sim) == 1 && bathysim_exit_status(sim) == 0 ? BATHYSIM_ENDED : BATHYSIM_OK;
  }

  bool hasIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < sims.size(); }

  // Runs job(i) for every simulator on the pool, each status and message
  // kept; the call's status as bathysim_batch_step says.
  bathysim_status forEach(const std::function<bathysim_status(int)>& job, bathysim_status* out) {
    pool->run(static_cast<int>(sims.size()), [&](int i) { keep(i, job(i)); });
    return outcome(out);
  }

  // Runs steps[i] steps of every simulator i (a negative count: none; 0:
  // one call of no steps) as job(i, first, count) calls of consecutive
  // steps, and stops one at its first status that is not BATHYSIM_OK. A
  // call of no steps runs on the calling thread. With no more simulators
  // than threads, or few steps, each simulator's steps are one call. With
  // more, no thread waits while a simulator has steps left: the threads
  // take chunks of kChunk steps, a thread keeping its simulator unless
  // another free one is kSlack steps further behind (a simulator moved to
  // another thread finds its memory in no cache), so 16 simulators on 15
  // threads take 16/15 of one's time, not twice.
  bathysim_status forEachInChunks(const int64_t* steps,
                                  const std::function<bathysim_status(int, int64_t, int64_t)>& job,
                                  bathysim_status* out) {
    constexpr int64_t kChunk = 32, kSlack = 96;
    const int count = static_cast<int>(sims.size());
    const int64_t most = *std::max_element(steps, steps + count);
    if (most <= 0) {
      // Keys handled and no step: less work than waking the pool.
      for (int i = 0; i < count; ++i) keep(i, steps[i] < 0 ? ok() : job(i, 0, 0));
      return outcome(out);
    }
    if (count <= pool->threads() || most <= 2 * kChunk) {
      return forEach([&](int i) { return steps[i] < 0 ? ok() : job(i, 0, steps[i]); }, out);
    }
    SpinLock picking;
    std::vector<int64_t> left(steps, steps + count), done(static_cast<size_t>(count), 0);
    std::vector<char> running(static_cast<size_t>(count), 0), called(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) keep(i, BATHYSIM_OK);
    pool->run(pool->threads(), [&](int) {
      int held = -1;
      for (;;) {
        int chosen = -1;
        int64_t first = 0, chunk = 0;
        {
          std::lock_guard<SpinLock> lock(picking);
          if (held >= 0) running[static_cast<size_t>(held)] = 0;
          const auto wanting = [&](int i) {
            const size_t at = static_cast<size_t>(i);
            return running[at] == 0 && (left[at] > 0 || (left[at] == 0 && called[at] == 0));
          };
          for (int i = 0; i < count; ++i) {
            if (!wanting(i)) continue;
            if (chosen < 0 || left[static_cast<size_t>(i)] > left[static_cast<size_t>(chosen)])
              chosen = i;
          }
          if (chosen < 0) return;
          if (held >= 0 && wanting(held) &&
              left[static_cast<size_t>(chosen)] - left[static_cast<size_t>(held)] < kSlack) {
            chosen = held;
          }
          const size_t at = static_cast<size_t>(chosen);
          running[at] = 1;
          called[at] = 1;
          first = done[at];
          chunk = std::min(left[at], kChunk);
          done[at] += chunk;
          left[at] -= chunk;
        }
        const bathysim_status status = job(chosen, first, chunk);
        if (status != BATHYSIM_OK) {
          keep(chosen, status);
          std::lock_guard<SpinLock> lock(picking);
          left[static_cast<size_t>(chosen)] = -1;
        }
        held = chosen;
      }
    });
    return outcome(out);
  }

 private:
  void keep(int i, bathysim_status status) {
    statuses[static_cast<size_t>(i)] = status;
    messages[static_cast<size_t>(i)] = status < 0 ? bathysim_last_error() : "";
  }

  bathysim_status outcome(bathysim_status* out) {
    if (out != nullptr) std::copy(statuses.begin(), statuses.end(), out);
    bool interrupted = false, ended = false, waiting = false;
    for (size_t i = 0; i < sims.size(); ++i) {
      if (statuses[i] < 0) return fail(statuses[i], simulatorMessage(static_cast<int>(i), messages[i]));
      interrupted = interrupted || statuses[i] == BATHYSIM_INTERRUPTED;
      ended = ended || statuses[i] == BATHYSIM_ENDED;
      waiting = waiting || statuses[i] == BATHYSIM_WAITING;
    }
    if (interrupted) return fail(BATHYSIM_INTERRUPTED, "");
    if (ended) return fail(BATHYSIM_ENDED, "");
    if (waiting) return fail(BATHYSIM_WAITING, "");
    return ok();
  }
};

namespace {

// Where a run's rows go, simulator by simulator (each called on the
// simulator's own thread): columns(i, at, piece) gives bathysim_run's
// columns for `piece` rows of simulator i from row `at` on; wrote(i, at,
// done) is told of the rows it wrote there; missing(i, at, rows) fills the
// rows no step will write.
struct RowSink {
  std::function<void* const*(int, int64_t, int64_t)> columns;
  std::function<void(int, int64_t, int64_t)> wrote;
  std::function<void(int, int64_t, int64_t)> missing;
};

// A run's arguments, checked (each value of the caller's buffer a double
// at most), and its fields into *chosen.
bathysim_status checkRun(const bathysim_batch* batch, int64_t steps, const int* fields, int field_count,
                         const void* out, std::vector<Column>* chosen) {
  if (batch == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no batch (NULL)");
  if (steps < 0 || field_count < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative count");
  if (field_count > 0 && (fields == nullptr || (out == nullptr && steps > 0))) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "no fields or values (NULL)");
  }
  if (field_count > 0 && static_cast<uint64_t>(steps) > std::numeric_limits<size_t>::max() / sizeof(double) /
                                                            batch->sims.size() / static_cast<size_t>(field_count)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, "too many steps for one buffer");
  }
  return chosenColumns(fields, field_count, chosen);
}

// `steps` steps of every simulator with the fields' rows into `sink`, as
// bathysim_batch_run says.
bathysim_status runBatch(bathysim_batch& batch, int64_t steps, const int* fields, int field_count,
                         const RowSink& sink, int64_t* rows_done, bathysim_status* statuses) {
  const size_t count = batch.sims.size();
  if (rows_done != nullptr) std::fill(rows_done, rows_done + count, 0);
  return bathysim::api::guarded(BATHYSIM_ERROR_RUN, [&] {
    const bathysim_batch::Call call(batch);
    const std::vector<int64_t> each(count, steps);
    return batch.forEachInChunks(
        each.data(),
        [&](int i, int64_t first, int64_t chunk) {
          bathysim_sim* const sim = batch.sims[static_cast<size_t>(i)];
          int64_t done = 0;
          bathysim_status status = batch.endedBefore(i);
          if (status == BATHYSIM_OK) {
            status = batch.inPieces(
                chunk,
                [&](int64_t at, int64_t piece, int64_t* piece_done) {
                  const bathysim_status ran = bathysim_run(sim, piece, fields, field_count,
                                                           sink.columns(i, first + at, piece), piece_done);
                  sink.wrote(i, first + at, *piece_done);
                  return ran;
                },
                &done);
          }
          // A simulator that stops leaves the rest of its rows missing; one
          // interrupted leaves them as they were.
          if (status != BATHYSIM_OK && status != BATHYSIM_INTERRUPTED)
            sink.missing(i, first + done, steps - first - done);
          if (rows_done != nullptr) rows_done[static_cast<size_t>(i)] = first + done;
          return status;
        },
        statuses);
  });
}

}  // namespace

extern "C" {

bathysim_status bathysim_batch_create(const bathysim_options* options, int count, int threads,
                                      bathysim_batch** batch) {
  if (batch == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no place for the batch (NULL)");
  *batch = nullptr;
  if (count <= 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a batch of " + std::to_string(count) + " simulators");
  if (threads < 0) return fail(BATHYSIM_ERROR_ARGUMENT, "a negative number of threads");
  if (bathysim_status status = checkNoOutputs(options); status != BATHYSIM_OK) return status;
  return bathysim::api::guarded(BATHYSIM_ERROR_RUN, [&] {
    auto made = std::make_unique<bathysim_batch>(options);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int pool = threads == 0 ? std::min(count, cores) : std::min(count, threads);
    made->pool = std::make_unique<ThreadPool>(pool, count);
    made->sims.assign(static_cast<size_t>(count), nullptr);
    made->statuses.assign(static_cast<size_t>(count), BATHYSIM_OK);
    made->messages.assign(static_cast<size_t>(count), "");
    made->scratch.resize(static_cast<size_t>(count));
    made->own.assign(static_cast<size_t>(count), 1);
    const bathysim_options held = made->options.options();
    bathysim_batch* building = made.get();
    const bathysim_status status = made->forEach(
        [&](int i) { return bathysim_create(&held, &building->sims[static_cast<size_t>(i)]); }, nullptr);
    if (status < 0) return status;
    if (bathysim_snapshot(made->sims[0], &made->start) < 0)
      made->start = nullptr;  // an ended start: made anew
    *batch = made.release();
    return ok();
  });
}

void bathysim_batch_destroy(bathysim_batch* batch) {
  try {
    delete batch;
  } catch (...) {
  }
}

int bathysim_batch_count(const bathysim_batch* batch) {
  return batch != nullptr ? static_cast<int>(batch->sims.size()) : 0;
}

bathysim_sim* bathysim_batch_sim(bathysim_batch* batch, int index) {
  if (batch == nullptr || !batch->hasIndex(index)) return nullptr;
  return batch->sims[static_cast<size_t>(index)];
}

bathysim_status bathysim_batch_press(bathysim_batch* batch, int index, const char* key) {
  if (batch == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no batch (NULL)");
  if (!batch->hasIndex(index)) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator " + std::to_string(index));
  const bathysim_status status = bathysim_press(batch->sims[static_cast<size_t>(index)], key);
  if (status < 0) return fail(status, simulatorMessage(index, bathysim_last_error()));
  return status;
}

bathysim_status bathysim_batch_step(bathysim_batch* batch, const int64_t* steps, bathysim_status* statuses) {
  if (batch == nullptr || steps == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no batch or steps (NULL)");
  return bathysim::api::guarded(BATHYSIM_ERROR_RUN, [&] {
    const bathysim_batch::Call call(*batch);
    return batch->forEachInChunks(
        steps,
        [&](int i, int64_t, int64_t count) {
          if (bathysim_status status = batch->endedBefore(i); status != BATHYSIM_OK) return status;
          bathysim_sim* const sim = batch->sims[static_cast<size_t>(i)];
          int64_t ran = 0;
          return batch->inPieces(
              count,
              [&](int64_t, int64_t piece, int64_t* done) {
                const bathysim_status status = bathysim_step(sim, piece);
                *done = piece;
                return status;
              },
              &ran);
        },
        statuses);
  });
}

bathysim_status bathysim_batch_run(bathysim_batch* batch, int64_t steps, const int* fields, int field_count,
                                   double* values, int64_t* rows_done, bathysim_status* statuses) {
  std::vector<Column> chosen;
  if (bathysim_status status = checkRun(batch, steps, fields, field_count, values, &chosen); status != BATHYSIM_OK)
    return status;
  const size_t row = chosen.size();
  // Each field into a column of its own type in the simulator's own room
  // (kept from call to call), then into the rows, a piece at a time: the
  // room stays in the core's cache and is a few pages, not a whole call's
  // columns (a call's room was megabytes, first touched and given back by
  // every thread at once).
  RowSink sink;
  sink.columns = [&](int i, int64_t, int64_t piece) {
    Scratch& room = batch->scratch[static_cast<size_t>(i)];
    // (a row's room at least: a run of no steps still names its columns)
    const size_t room_steps = static_cast<size_t>(std::clamp<int64_t>(piece, 1, bathysim_batch::kPiece));
    room.bytes.resize(row * room_steps * sizeof(double));
    room.columns.resize(row);
    for (size_t f = 0; f < row; ++f) room.columns[f] = room.bytes.data() + f * room_steps * sizeof(double);
    return room.columns.data();
  };
  sink.wrote = [&](int i, int64_t at, int64_t done) {
    const Scratch& room = batch->scratch[static_cast<size_t>(i)];
    double* out = values + (static_cast<size_t>(i) * static_cast<size_t>(steps) + static_cast<size_t>(at)) * row;
    for (size_t f = 0; f < row; ++f) {
      const unsigned char* column = static_cast<const unsigned char*>(room.columns[f]);
      for (int64_t s = 0; s < done; ++s) {
        const unsigned char* cell = column + static_cast<size_t>(s) * chosen[f].bytes;
        double value;
        if (chosen[f].type == BATHYSIM_FLOAT64) {
          std::memcpy(&value, cell, 8);
        } else if (chosen[f].type == BATHYSIM_INT16) {
          int16_t held = 0;
          std::memcpy(&held, cell, 2);
          value = held;
        } else {
          float held = 0;
          std::memcpy(&held, cell, 4);
          value = static_cast<double>(held);
        }
        out[static_cast<size_t>(s) * row + f] = value;
      }
    }
  };
  sink.missing = [&](int i, int64_t at, int64_t rows) {
    double* out = values + (static_cast<size_t>(i) * static_cast<size_t>(steps) + static_cast<size_t>(at)) * row;
    std::fill(out, out + static_cast<size_t>(rows) * row, std::numeric_limits<double>::quiet_NaN());
  };
  return runBatch(*batch, steps, fields, field_count, sink, rows_done, statuses);
}

bathysim_status bathysim_batch_run_columns(bathysim_batch* batch, int64_t steps, const int* fields,
                                           int field_count, void* const* columns, int64_t* rows_done,
                                           bathysim_status* statuses) {
  std::vector<Column> chosen;
  if (bathysim_status status = checkRun(batch, steps, fields, field_count, columns, &chosen); status != BATHYSIM_OK)
    return status;
  for (int f = 0; f < field_count && steps > 0; ++f) {
    if (columns[f] == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "a column is NULL");
  }
  const size_t row = chosen.size();
  // Simulator i's rows from step `at` on, in each column.
  const auto cell = [&](size_t f, int i, int64_t at) {
    return static_cast<unsigned char*>(columns[f]) +
           (static_cast<size_t>(i) * static_cast<size_t>(steps) + static_cast<size_t>(at)) * chosen[f].bytes;
  };
  RowSink sink;
  sink.columns = [&](int i, int64_t at, int64_t) {
    Scratch& room = batch->scratch[static_cast<size_t>(i)];
    room.columns.resize(row);
    for (size_t f = 0; f < row; ++f) room.columns[f] = steps > 0 ? cell(f, i, at) : nullptr;
    // (a run of no steps writes nothing but still names its columns)
    if (steps == 0) {
      room.bytes.resize(sizeof(double));
      for (size_t f = 0; f < row; ++f) room.columns[f] = room.bytes.data();
    }
    return room.columns.data();
  };
  sink.wrote = [](int, int64_t, int64_t) {};
  sink.missing = [&](int i, int64_t at, int64_t rows) {
    for (size_t f = 0; f < row; ++f) {
      unsigned char* out = cell(f, i, at);
      if (chosen[f].type == BATHYSIM_FLOAT64) {
        double* typed = reinterpret_cast<double*>(out);
        std::fill(typed, typed + rows, std::numeric_limits<double>::quiet_NaN());
      } else if (chosen[f].type == BATHYSIM_INT16) {
        std::memset(out, 0, static_cast<size_t>(rows) * 2);
      } else {
        float* typed = reinterpret_cast<float*>(out);
        std::fill(typed, typed + rows, std::numeric_limits<float>::quiet_NaN());
      }
    }
  };
  return runBatch(*batch, steps, fields, field_count, sink, rows_done, statuses);
}

void bathysim_batch_interrupt(bathysim_batch* batch) {
  if (batch != nullptr) batch->interrupt();
}

bathysim_status bathysim_batch_reset(bathysim_batch* batch, int index, const bathysim_options* options) {
  if (batch == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no batch (NULL)");
  if (!batch->hasIndex(index)) return fail(BATHYSIM_ERROR_ARGUMENT, "no simulator " + std::to_string(index));
  if (bathysim_status status = checkNoOutputs(options); status != BATHYSIM_OK) return status;
  bathysim_sim*& slot = batch->sims[static_cast<size_t>(index)];
  // The batch's own start, put back into the simulator's own memory.
  char& own = batch->own[static_cast<size_t>(index)];
  if (options == nullptr && own != 0 && batch->start != nullptr && slot != nullptr &&
      bathysim_restore(slot, batch->start) == BATHYSIM_OK) {
    return ok();
  }
  own = options == nullptr ? 1 : 0;
  bathysim_destroy(slot);
  slot = nullptr;
  const bathysim_options held = batch->options.options();
  const bathysim_status status = bathysim_create(options != nullptr ? options : &held, &slot);
  if (status < 0) {
    // The slot is never left empty: a failed start leaves the batch's default in it.
    const std::string message = bathysim_last_error();
    if (bathysim_create(&held, &slot) < 0) slot = nullptr;
    own = 1;
    return fail(status, simulatorMessage(index, message));
  }
  return ok();
}

bathysim_status bathysim_batch_frames(bathysim_batch* batch, uint8_t* frames) {
  if (batch == nullptr || frames == nullptr)
    return fail(BATHYSIM_ERROR_ARGUMENT, "no batch or frames (NULL)");
  constexpr size_t kFrameBytes = size_t{BATHYSIM_FRAME_WIDTH} * BATHYSIM_FRAME_HEIGHT;
  return bathysim::api::guarded(BATHYSIM_ERROR_RUN, [&] {
    // Each frame copied by the thread that steps its simulator (it is in that core's cache).
    return batch->forEach(
        [&](int i) {
          const uint8_t* frame = bathysim_frame(batch->sims[static_cast<size_t>(i)]);
          if (frame == nullptr) return fail(BATHYSIM_ERROR_ENDED, "no frame: the run failed");
          std::memcpy(frames + static_cast<size_t>(i) * kFrameBytes, frame, kFrameBytes);
          return ok();
        },
        nullptr);
  });
}

bathysim_status bathysim_batch_each(bathysim_batch* batch, bathysim_batch_job job, void* context,
                                    bathysim_status* statuses) {
  if (batch == nullptr || job == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no batch or job (NULL)");
  return bathysim::api::guarded(BATHYSIM_ERROR_RUN,
                                [&] { return batch->forEach([&](int i) { return job(context, i); }, statuses); });
}

}  // extern "C"
