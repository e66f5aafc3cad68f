// bathysim_batch_scaling: a batch's steps a second through the C API alone
// (no interpreter), against one simulator, on the all-on dive. Each figure
// is the batch's call over blocks of `block` steps: bathysim_batch_step (no
// fields), bathysim_batch_run (10 fields as doubles) and
// bathysim_batch_run_columns (each field in its own type into its own
// column, as the Python module's run); and n processes of one simulator
// each at once, the machine's own limit.
//   bathysim_batch_scaling [steps] [block] [n:threads ...]
//   (default 40000 steps, blocks of 40000, 1:1 8:8 15:15 16:15)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bathysim/bathysim.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kFields[] = {"depth", "speed", "heading", "pitch", "dive_rate", "north", "east",
                               "battery_charge", "water_depth", "bottom_clearance"};

bathysim_batch* allOnBatch(int n, int threads) {
  bathysim_options options;
  bathysim_options_init(&options);
  options.data_dir = BATHYSIM_BENCH_DATA_DIR;
  bathysim_batch* batch = nullptr;
  if (bathysim_batch_create(&options, n, threads, &batch) != BATHYSIM_OK) {
    std::fprintf(stderr, "%s\n", bathysim_last_error());
    std::exit(1);
  }
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> keys = {"f", "s", "a"};
    keys.insert(keys.end(), 100, "]");
    keys.insert(keys.end(), {"o", "Space"});
    for (const std::string& key : keys) bathysim_batch_press(batch, i, key.c_str());
  }
  return batch;
}

enum class Call { kStep, kRun, kColumns };
const char* const kCallNames[] = {"step", "run, 10 fields as doubles", "run, 10 fields in columns"};

// Seconds of `steps` steps of every simulator, in blocks, by `call`.
double timed(int n, int threads, int64_t steps, int64_t block, Call call) {
  bathysim_batch* batch = allOnBatch(n, threads);
  std::vector<int> fields;
  for (const char* name : kFields) fields.push_back(bathysim_field_index(name));
  // The rows' buffer made and touched before the clock starts: the batch's
  // own work is timed, not one thread clearing n simulators' rows.
  const size_t rows = static_cast<size_t>(n) * static_cast<size_t>(std::min(block, steps));
  std::vector<double> values(call == Call::kRun ? rows * fields.size() : 0);
  // (every field of these is a float)
  std::vector<std::vector<float>> columns(call == Call::kColumns ? fields.size() : 0, std::vector<float>(rows));
  std::vector<void*> column_data;
  for (std::vector<float>& column : columns) column_data.push_back(column.data());
  std::vector<int64_t> each(static_cast<size_t>(n));
  const auto began = Clock::now();
  for (int64_t at = 0; at < steps; at += block) {
    const int64_t now = std::min(block, steps - at);
    bathysim_status status;
    if (call == Call::kRun) {
      status = bathysim_batch_run(batch, now, fields.data(), static_cast<int>(fields.size()), values.data(),
                                  nullptr, nullptr);
    } else if (call == Call::kColumns) {
      status = bathysim_batch_run_columns(batch, now, fields.data(), static_cast<int>(fields.size()),
                                          column_data.data(), nullptr, nullptr);
    } else {
      each.assign(static_cast<size_t>(n), now);
      status = bathysim_batch_step(batch, each.data(), nullptr);
    }
    if (status < 0) {
      std::fprintf(stderr, "%s\n", bathysim_last_error());
      std::exit(1);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  bathysim_batch_destroy(batch);
  return seconds;
}

// Seconds of n processes at once, each one simulator of `steps` steps.
double timedProcesses(int n, int64_t steps, int64_t block, Call call) {
  const auto began = Clock::now();
  for (int i = 0; i < n; ++i) {
    const pid_t child = fork();
    if (child < 0) std::exit(1);
    if (child == 0) {
      timed(1, 1, steps, block, call);
      std::_Exit(0);
    }
  }
  for (int i = 0; i < n; ++i) wait(nullptr);
  return std::chrono::duration<double>(Clock::now() - began).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t steps = argc > 1 ? std::atoll(argv[1]) : 40000;
  const int64_t block = argc > 2 ? std::atoll(argv[2]) : steps;
  std::vector<std::pair<int, int>> shapes;
  for (int a = 3; a < argc; ++a) {
    int n = 0, threads = 0;
    if (std::sscanf(argv[a], "%d:%d", &n, &threads) == 2) shapes.emplace_back(n, threads);
  }
  if (shapes.empty()) shapes = {{1, 1}, {8, 8}, {15, 15}, {16, 15}};
  for (Call call : {Call::kStep, Call::kRun, Call::kColumns}) {
    const double one = timed(1, 1, steps, block, call);
    std::printf("%s, %lld steps in blocks of %lld: one %.3f s\n", kCallNames[static_cast<int>(call)],
                static_cast<long long>(steps), static_cast<long long>(block), one);
    for (const auto& [n, threads] : shapes) {
      if (n == 1 && threads == 1) continue;
      const double seconds = timed(n, threads, steps, block, call);
      const double apart = timedProcesses(n, steps, block, call);
      std::printf("  %2d on %2d threads: %.3f s, %.2fx one; %2d processes %.3f s, %.2fx\n", n, threads, seconds,
                  n * one / seconds, n, apart, n * one / apart);
    }
  }
}
