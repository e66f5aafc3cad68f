// Replaying a recording on a live backend: the same steps and keys as the
// headless runner, paced by the live clock, and the operator taking over.
#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "backends/replay/replay_backend.h"
#include "platform/device_failure.h"
#include "session/main_cycle.h"
#include "session/startup.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A live backend on a hand-made clock: waiting moves the clock on, and the
// operator's keys arrive at given times.
class LiveClock : public TerminalBackend {
 public:
  std::string pollKey() override {
    if (keys.empty() || keys.front().first > now) return "";
    std::string key = keys.front().second;
    keys.pop_front();
    return key;
  }
  std::string waitKey() override {
    if (keys.empty()) throw InputEnded{};
    now = std::max(now, keys.front().first);
    return pollKey();
  }
  double clockSeconds() override { return 1000 + now; }
  void idle() override { now += 0.01; }
  double steadySeconds() override { return now; }
  void waitUntil(double deadline) override {
    now = std::max(now + 0.001, keys.empty() ? deadline : std::min(deadline, keys.front().first));
  }
  void setStatus(std::string_view text) override { status = text; }
  double now = 0;
  std::deque<std::pair<double, std::string>> keys;
  std::string status;
};

// A fast run stopped with keys at the steps right after it (the gate's
// tick is stale there), a pause, a save and keys sharing a step.
const std::vector<ScriptedKey> kRecording = {
    {0, std::string("\0;", 2)}, {2, "5"}, {2, "5"}, {3, "x"}, {3, "b"}, {5, " "},
    {60, "q"},  {61, "a"},      {61, "s"}, {62, "="}, {62, "a"}, {62, "\r"}, {64, "m"}, {70, "\x1b"}};

struct Played {
  std::string trace;
  int64_t steps = 0;
};

Played replayInWindow(LiveClock& live, double speed) {
  int64_t steps = 0;
  ReplayBackend replay(live, kRecording, &steps, 70, speed);
  replay.typeFirst({"v", "e", "n", "t", "s", "\r"});
  Terminal term(replay, testing::testFont());
  Simulator sim(term, testing::seaStore());
  sim.fast_run_pace = 400;
  Played run;
  sim.after_step = [&](const Simulator& done) {
    steps = done.steps_completed;
    appendTraceLine(run.trace, done.state, done.steps_completed);
  };
  EXPECT_EQ(runProgram(sim), 0);
  run.steps = sim.steps_completed;
  return run;
}

Played replayHeadless(std::vector<ScriptedKey> keys) {
  testing::Rig rig(std::move(keys), testing::seaStore());
  rig.backend.typeFirst({"v", "e", "n", "t", "s", "\r"});
  rig.sim.stop_after_steps = 70;
  Played run;
  rig.sim.after_step = [&](const Simulator& done) {
    appendTraceLine(run.trace, done.state, done.steps_completed);
  };
  EXPECT_EQ(runProgram(rig.sim), 0);
  run.steps = rig.sim.steps_completed;
  return run;
}

// The trace without the gate's tick, which holds the live clock.
std::string untimed(const std::string& trace) {
  static const std::regex kLastTick("\"last_tick\":[^,}]*,?");
  return std::regex_replace(trace, kLastTick, "");
}

TEST(ReplayBackend, PlaysTheRecordingAsTheRunnerDoesAtEverySpeed) {
  const Played headless = replayHeadless(kRecording);
  for (const double speed : {1.0, 4.0}) {
    LiveClock live;
    const Played window = replayInWindow(live, speed);
    EXPECT_EQ(window.steps, headless.steps) << "speed " << speed;
    EXPECT_EQ(untimed(window.trace), untimed(headless.trace)) << "speed " << speed;
    // About 15 real-time steps at 0.25 s / speed (give or take one), plus
    // the 55 of the paced fast run.
    EXPECT_NEAR(live.now, 15 * 0.25 / speed + 55 / 400.0, 0.3 / speed) << "speed " << speed;
  }
}

TEST(ReplayBackend, TheOperatorsKeyTakesOverAndDoesNothingElse) {
  LiveClock live;
  live.keys = {{0.3, "m"}, {2.0, "\x1b"}};  // taken over after step 1, Esc later
  int64_t steps = 0;
  ReplayBackend replay(live, kRecording, &steps, 70, 1);
  replay.typeFirst({"\r"});
  EXPECT_EQ(live.status, "replay");
  Terminal term(replay, testing::testFont());
  Simulator sim(term, testing::seaStore());
  std::vector<std::string> keys_seen;
  sim.after_step = [&](const Simulator& done) {
    steps = done.steps_completed;
    keys_seen.push_back(done.state.key);
  };
  EXPECT_EQ(runProgram(sim), 0);
  EXPECT_FALSE(replay.replaying());
  EXPECT_EQ(live.status, "");
  // F1 was replayed; neither the replay's later keys nor the "m" that took
  // over were handled, and the operator's Esc ended the run.
  EXPECT_GT(sim.state.left_pod_power, 0);
  EXPECT_EQ(sim.state.fore_pump, 0);
  ASSERT_FALSE(keys_seen.empty());
  for (size_t i = 1; i < keys_seen.size(); ++i) EXPECT_EQ(keys_seen[i], "");
  EXPECT_GT(steps, 2);
  EXPECT_LT(steps, 10);
}

}  // namespace
}  // namespace bathysim
