// The main cycle: the quarter-second gate, fast run and the end of a run.
#include <gtest/gtest.h>

#include <deque>

#include "core/program_end.h"
#include "core/startup.h"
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

TEST(MainCycle, KeyEndingAPauseIsDiscarded) {
  // "x" pauses; the Esc that ends the pause does nothing else.
  EXPECT_EQ(stepsOfScript({{2, "x"}, {2, "\x1b"}}, 10), 10);
}

}  // namespace
}  // namespace bathysim
