// The session a program steps: the quarter-second gate on the wall clock,
// the end of a run, the fast run and its pace, the pause, and what a step
// sees of the keys; each driven the way a program's own loop drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "session/session.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A platform whose clock (time of day and steady alike) the test moves.
class HandClock : public TerminalBackend {
 public:
  double clockSeconds() override { return seconds; }
  double steadySeconds() override { return seconds; }
  double seconds = 0;
};

// A session on the wall clock over the default sea, past its start-up.
struct WallRig {
  explicit WallRig(double start, double pace = 0, int64_t stop_after = -1) {
    clock.seconds = start;
    SessionOptions options(testing::seaStore());
    options.clock = SessionClock::kWall;
    options.typed_first = {"\r"};
    options.fast_run_pace = pace;
    options.stop_after_steps = stop_after;
    options.after_step = [this](const Simulator& done) {
      step_times.push_back(clock.seconds);
      step_keys.push_back(done.state.key);
    };
    session = std::make_unique<Session>(clock, std::move(options));
  }
  // One advance; how many steps it ran.
  int64_t advance() { return session->advance().steps; }
  HandClock clock;
  std::unique_ptr<Session> session;
  std::vector<double> step_times;
  std::vector<std::string> step_keys;
};

TEST(StepGate, LetsOneStepRunPerNewQuarterSecond) {
  WallRig rig(100.3);  // quarter second 401
  EXPECT_EQ(rig.advance(), 1);
  EXPECT_EQ(rig.session->simulator().state.last_tick, 401);
  rig.clock.seconds = 100.49;  // still quarter second 401: keys only
  const Advance waiting = rig.session->advance();
  EXPECT_EQ(waiting.steps, 0);
  ASSERT_EQ(waiting.state, Advance::State::kWaitingUntil);
  EXPECT_NEAR(waiting.until, 100.5, 1e-9);  // the next quarter second
  rig.clock.seconds = 100.5;
  EXPECT_EQ(rig.advance(), 1);
  EXPECT_EQ(rig.session->simulator().state.last_tick, 402);
}

TEST(StepGate, RunsAStepAcrossMidnightButNotAtTheFirstQuarterOfTheDay) {
  WallRig rig(86399.99);
  EXPECT_EQ(rig.advance(), 1);
  rig.clock.seconds = 0.1;  // the count falls back to 0
  EXPECT_EQ(rig.advance(), 1);
  EXPECT_EQ(rig.session->simulator().state.last_tick, 0);
  EXPECT_EQ(rig.advance(), 0);
  // Quarter second 0 equals the start value of last_tick: no step at once.
  WallRig midnight(0.1);
  EXPECT_EQ(midnight.advance(), 0);
  midnight.clock.seconds = 0.3;
  EXPECT_EQ(midnight.advance(), 1);
}

int64_t stepsOfScript(std::vector<ScriptedKey> keys, int64_t stop_after) {
  testing::ScriptedRun run(std::move(keys), testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = {"\r"};
    o.stop_after_steps = stop_after;
  });
  EXPECT_EQ(run.run(), 0);
  return run.session.steps();
}

TEST(MainCycle, EndsAfterTheStepsAskedForOnQuitAndAfterAPause) {
  EXPECT_EQ(stepsOfScript({}, 0), 0);
  EXPECT_EQ(stepsOfScript({}, 7), 7);
  EXPECT_EQ(stepsOfScript({{3, "\x1b"}}, 100), 3);
  // Space at 0 starts fast run; the first Esc (seen after step 3) is
  // swallowed, the gate then runs one step at once, and the second Esc quits.
  EXPECT_EQ(stepsOfScript({{0, " "}, {3, "\x1b"}, {3, "\x1b"}}, 100), 4);
  // "x" pauses; the Esc that ends the pause does nothing else.
  EXPECT_EQ(stepsOfScript({{2, "x"}, {2, "\x1b"}}, 10), 10);
  // A pause with no key left to end it ends the run there.
  EXPECT_EQ(stepsOfScript({{2, "x"}}, 10), 2);
}

// The wall-clock times at which the steps ran, the session driven as a
// window drives it: keys fed once their time has come, the clock moved on
// to the time the session waits for (or the next key).
std::vector<double> stepTimes(double pace, std::deque<std::pair<double, std::string>> keys, int64_t stop_after) {
  WallRig rig(1000, pace, stop_after);
  for (auto& key : keys) key.first += 1000;
  for (int turn = 0; turn < 100000; ++turn) {
    while (!keys.empty() && keys.front().first <= rig.clock.seconds) {
      rig.session->press(keys.front().second);
      keys.pop_front();
    }
    const Advance done = rig.session->advance();
    if (done.state == Advance::State::kEnded) break;
    if (done.state == Advance::State::kWaitingUntil) {
      const double next_key = keys.empty() ? done.until : keys.front().first;
      rig.clock.seconds = std::max(rig.clock.seconds, std::min(done.until, next_key));
    }
  }
  for (double& t : rig.step_times) t -= 1000;
  return rig.step_times;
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

// A person's key is taken some passes before the quarter second turns; the
// step must still see it, as it does when a script's key is taken in the
// very pass of the turn.
TEST(MainCycle, StepSeesTheLastKeyTakenSinceThePreviousStep) {
  WallRig rig(0.1);  // quarter 0: the first pass runs no step
  rig.session->press("b");
  for (int turn = 0; turn < 40 && rig.step_keys.size() < 3; ++turn) {
    rig.session->advance();
    if (rig.step_keys.size() == 1 && turn < 3) {
      rig.session->press("c");
      rig.session->press("b");
    }
    rig.clock.seconds += 0.125;  // two passes a quarter second
  }
  EXPECT_EQ(rig.step_keys, (std::vector<std::string>{"b", "b", ""}));
}

}  // namespace
}  // namespace bathysim
