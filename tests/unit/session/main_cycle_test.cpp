// The main cycle: the quarter-second gate, fast run and the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "session/main_cycle.h"
#include "session/startup.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A backend whose clock the test sets by hand.
class HandClock : public TerminalBackend {
 public:
  std::string pollKey() override {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  std::string waitKey() override { throw InputEnded{}; }
  double clockSeconds() override { return seconds; }
  std::deque<std::string> keys;
  double seconds = 0;
};

struct HandRig {
  HandClock clock;
  Terminal term{clock, testing::testFont()};
  Simulator sim{term, FileStore()};
};

TEST(StepGate, LetsOneStepRunPerNewQuarterSecond) {
  HandRig rig;
  rig.clock.seconds = 100.3;  // quarter second 401
  EXPECT_TRUE(stepGate(rig.sim));
  EXPECT_EQ(rig.sim.state.last_tick, 401);
  rig.clock.seconds = 100.49;  // still quarter second 401: keys only
  EXPECT_FALSE(stepGate(rig.sim));
  rig.clock.seconds = 100.5;
  EXPECT_TRUE(stepGate(rig.sim));
  EXPECT_EQ(rig.sim.state.last_tick, 402);
}

TEST(StepGate, RunsAStepAcrossMidnight) {
  HandRig rig;
  rig.clock.seconds = 86399.99;
  EXPECT_TRUE(stepGate(rig.sim));
  rig.clock.seconds = 0.1;  // the count falls back to 0
  EXPECT_TRUE(stepGate(rig.sim));
  EXPECT_EQ(rig.sim.state.last_tick, 0);
  EXPECT_FALSE(stepGate(rig.sim));
}

TEST(StepGate, FirstPassAfterStartUpRunsAtOnceUnlessAtMidnight) {
  HandRig rig;
  rig.clock.seconds = 0.1;  // quarter second 0 equals the start value of last_tick
  EXPECT_FALSE(stepGate(rig.sim));
  rig.clock.seconds = 0.3;
  EXPECT_TRUE(stepGate(rig.sim));
}

int64_t stepsOfScript(std::vector<ScriptedKey> keys, int64_t stop_after) {
  testing::Rig rig(std::move(keys));
  rig.sim.stop_after_steps = stop_after;
  try {
    mainCycle(rig.sim);
  } catch (const ProgramEnd&) {
  }
  return rig.sim.steps_completed;
}

TEST(MainCycle, StopsAfterTheRequestedSteps) {
  EXPECT_EQ(stepsOfScript({}, 0), 0);
  EXPECT_EQ(stepsOfScript({}, 7), 7);
}

TEST(MainCycle, QuitEndsTheRunBeforeTheNextStep) {
  EXPECT_EQ(stepsOfScript({{3, "\x1b"}}, 100), 3);
}

TEST(MainCycle, KeyPressedInFastRunOnlyStopsFastRun) {
  // Space at 0 starts fast run; the first Esc (seen after step 3) is
  // swallowed, the gate then runs one step at once, and the second Esc quits.
  EXPECT_EQ(stepsOfScript({{0, " "}, {3, "\x1b"}, {3, "\x1b"}}, 100), 4);
}

// A backend on a virtual wall clock that only waiting moves: keys become
// available once their time has come.
class WallClock : public TerminalBackend {
 public:
  struct Key {
    double at;
    std::string key;
  };
  std::string pollKey() override {
    if (keys.empty() || keys.front().at > now) return "";
    std::string k = keys.front().key;
    keys.pop_front();
    return k;
  }
  std::string waitKey() override { throw InputEnded{}; }
  double clockSeconds() override { return now; }
  double steadySeconds() override { return now; }
  void waitUntil(double deadline) override {
    const double next_key = keys.empty() ? deadline : keys.front().at;
    now = std::max(now, std::min(deadline, next_key));
  }
  void idle() override { now = std::floor(now * 4 + 1) / 4; }
  std::deque<Key> keys;
  double now = 1000;
};

// The wall-clock times at which the steps ran.
std::vector<double> stepTimes(double pace, std::deque<WallClock::Key> keys, int64_t stop_after) {
  WallClock clock;
  clock.keys = std::move(keys);
  for (auto& key : clock.keys) key.at += clock.now;
  Terminal term(clock, testing::testFont());
  Simulator sim(term, FileStore());
  sim.fast_run_pace = pace;
  sim.stop_after_steps = stop_after;
  std::vector<double> times;
  sim.after_step = [&](const Simulator&) { times.push_back(clock.now - 1000); };
  try {
    mainCycle(sim);
  } catch (const ProgramEnd&) {
  }
  return times;
}

TEST(MainCycle, FastRunKeepsItsPaceAndAKeyStopsItAtOnce) {
  // The gate runs the first step, Space the first fast one at once, then
  // 400 steps a second: a key half a second in finds 200 fast steps done.
  const std::vector<double> paced = stepTimes(400, {{0, " "}, {0.5, "\t"}, {0.5, "\x1b"}}, 1000);
  ASSERT_GE(paced.size(), 201u);
  EXPECT_LE(paced.size(), 202u);
  for (size_t k = 2; k + 1 < paced.size(); ++k) EXPECT_NEAR(paced[k] - paced[k - 1], 0.0025, 1e-9) << k;
  EXPECT_LT(paced[paced.size() - 2], 0.5);

  // Another pace; 0 runs the steps back to back.
  const std::vector<double> slow = stepTimes(10, {{0, " "}}, 21);
  EXPECT_NEAR(slow.back() - slow[1], 1.9, 1e-9);
  const std::vector<double> unpaced = stepTimes(0, {{0, " "}}, 500);
  EXPECT_EQ(unpaced.size(), 500u);
  EXPECT_EQ(unpaced.back(), unpaced[1]);
}

TEST(MainCycle, KeyEndingAPauseIsDiscarded) {
  // "x" pauses; the Esc that ends the pause does nothing else.
  EXPECT_EQ(stepsOfScript({{2, "x"}, {2, "\x1b"}}, 10), 10);
}

// A person's key is taken some passes before the quarter second turns; the
// step must still see it, as it does when a script's key is taken in the
// very pass of the turn.
TEST(MainCycle, StepSeesTheLastKeyTakenSinceThePreviousStep) {
  struct SlowClock : HandClock {
    void idle() override { seconds += 0.125; }
  } clock;
  clock.seconds = 0.1;  // quarter 0: the first pass runs no step
  clock.keys = {"b"};
  Terminal term(clock, testing::testFont());
  Simulator sim(term, FileStore());
  sim.stop_after_steps = 3;
  std::vector<std::string> seen;
  sim.after_step = [&](const Simulator& done) {
    seen.push_back(done.state.key);
    if (seen.size() == 1) clock.keys = {"c", "b"};
  };
  try {
    mainCycle(sim);
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "b", ""}));
}

}  // namespace
}  // namespace bathysim
