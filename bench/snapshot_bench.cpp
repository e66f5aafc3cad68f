// A session's snapshot: its size, and the time to take one and to put one
// back, beside the time of one step, all on the default sea with every
// sensor on and the seafloor view shown, 1,000 steps into the dive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/keys/key_script.h"
#include "session/session.h"
#include "session/session_snapshot.h"

namespace {

using namespace bathysim;

constexpr int64_t kIntoTheDive = 1000;

struct AllOnSession {
  AllOnSession() {
    SessionOptions options(FileStore(std::filesystem::temp_directory_path(), {BATHYSIM_BENCH_DATA_DIR}));
    options.keys = {{0, "f"}, {0, "s"}, {0, "a"}};
    for (int i = 0; i < 100; ++i) options.keys.push_back({0, "]"});
    options.keys.push_back({0, "o"});
    options.typed_first = {"\r"};
    options.end_when_keys_run_out = false;
    session = std::make_unique<Session>(backend, std::move(options));
    session->advance(kIntoTheDive);
  }
  HeadlessBackend backend;
  std::unique_ptr<Session> session;
};

void BM_SnapshotTake(benchmark::State& state) {
  AllOnSession run;
  size_t bytes = 0;
  for (auto _ : state) {
    SessionSnapshot shot = run.session->snapshot();
    bytes = shot.bytes();
    benchmark::DoNotOptimize(shot);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["record"] = static_cast<double>(sizeof(SimState));
  state.counters["frame"] = static_cast<double>(sizeof(FrameBuffer));
}
BENCHMARK(BM_SnapshotTake);

void BM_SnapshotRestore(benchmark::State& state) {
  AllOnSession run;
  const SessionSnapshot shot = run.session->snapshot();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.session->restore(shot));
  }
}
BENCHMARK(BM_SnapshotRestore);

// One step and its refresh, for scale; restored every 1,000 steps so that
// the dive stays where the snapshots are taken.
void BM_SnapshotOneStepBeside(benchmark::State& state) {
  AllOnSession run;
  const SessionSnapshot shot = run.session->snapshot();
  for (auto _ : state) {
    if (run.session->steps() >= kIntoTheDive + 1000) {
      state.PauseTiming();
      run.session->restore(shot);
      state.ResumeTiming();
    }
    run.session->advance(run.session->steps() + 1);
  }
}
BENCHMARK(BM_SnapshotOneStepBeside);

}  // namespace
