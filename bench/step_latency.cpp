// bathysim_step_latency: how long one simulation step and the panel refresh
// that follows it take, on the real start-up and main cycle run headless on
// the default sea with passive sonar, active sonar, fathometer and proximity
// sonar on, plot interval 1 (a ping every step) and the seafloor view shown.
// The cycle runs at its own pace (one step per virtual quarter second), and
// every step is timed with the steady clock:
//   step + refresh: from the end of one step's panel refresh to the end of
//                   the next one's (the poll and the gate between them are
//                   a few calls);
//   step alone:     from that first refresh's end to the end of the step.
// Prints the median, the 99th percentile and the largest time of each.
//   bathysim_step_latency [steps] [data folder]   (default 20000 steps)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/keys/key_script.h"
#include "platform/device_failure.h"
#include "session/session.h"

namespace {

using namespace bathysim;
using Clock = std::chrono::steady_clock;

// Sensors on, one ping every step, seafloor view shown: all before step 1.
std::vector<ScriptedKey> allSensorsOn() {
  std::vector<ScriptedKey> keys{{0, "f"}, {0, "s"}, {0, "a"}};
  for (int i = 0; i < 100; ++i) keys.push_back({0, "]"});
  keys.push_back({0, "o"});
  return keys;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void report(const char* what, const std::vector<double>& micros) {
  std::printf("%-15s median %8.1f us   99th percentile %8.1f us   max %8.1f us\n", what,
              quantile(micros, 0.5), quantile(micros, 0.99),
              micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t steps = argc > 1 ? std::atoll(argv[1]) : 20000;
  const std::string data_dir = argc > 2 ? argv[2] : BATHYSIM_BENCH_DATA_DIR;
  if (steps < 2) {
    std::fprintf(stderr, "usage: bathysim_step_latency [steps >= 2] [data folder]\n");
    return 2;
  }

  try {
    HeadlessBackend backend;
    SessionOptions options(FileStore(data_dir, {}));
    options.keys = allSensorsOn();
    options.typed_first = {"\r"};
    options.stop_after_steps = steps;

    std::vector<double> step_only;
    std::vector<double> step_and_refresh;
    step_only.reserve(static_cast<size_t>(steps));
    step_and_refresh.reserve(static_cast<size_t>(steps));
    Clock::time_point step_start{};
    int64_t steps_completed = 0;

    const auto micros = [](Clock::duration d) {
      return std::chrono::duration<double, std::micro>(d).count();
    };
    // Between a step's refresh and the next step come only the poll and the
    // gate: the refresh's end is the next step's start.
    options.after_start = [&](const Simulator&) { step_start = Clock::now(); };
    options.after_step = [&](const Simulator& done) {
      steps_completed = done.steps_completed;
      step_only.push_back(micros(Clock::now() - step_start));
    };
    options.after_refresh = [&](const Simulator&) {
      const Clock::time_point now = Clock::now();
      step_and_refresh.push_back(micros(now - step_start));
      step_start = now;
    };
    Session session(backend, std::move(options));
    while (session.advance().state != Advance::State::kEnded) {
    }
    // Each step+refresh interval after the first also holds the poll and the
    // gate before the next step; with no key waiting they are a few calls.
    std::printf("%lld steps, all sensors on, plot interval 1, seafloor view shown\n",
                static_cast<long long>(steps_completed));
    report("step + refresh", step_and_refresh);
    report("step alone", step_only);
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "bathysim_step_latency: %s\n", failure.what());
    return 1;
  }
  return 0;
}
