// A session's snapshot put back: running on from it gives the same state
// records (as trace lines), sound and final frame as running straight
// through, for every golden run, restored into the session that went on
// past it and into a fresh one; and what cannot be restored says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "audio/step_sound.h"
#include "platform/files/file_store.h"
#include "platform/keys/key_script.h"
#include "session/session.h"
#include "session/session_snapshot.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

struct GoldenCase {
  std::string name;
  int64_t steps = 0;
  std::string scenario;
};

std::vector<GoldenCase> goldenCases() {
  const std::string dir = std::string(BATHYSIM_SOURCE_DIR) + "/tests/golden/";
  std::ifstream in(dir + "cases.cmake");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<GoldenCase> cases;
  const std::regex line(R"(bathysim_golden\((\w+) (\d+)(?: (\w+))?\))");
  for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) {
    cases.push_back({(*it)[1].str(), std::stoll((*it)[2].str()), (*it)[3].str()});
  }
  return cases;
}

// What a run left after each step and at its end.
struct Output {
  std::vector<std::string> lines;  // the trace line of every step, by step
  std::vector<StepSamples> sound;  // the sound of every step, by step
  FrameBuffer frame;
};

// One golden run's session on the virtual clock, as the runner makes it,
// and its sound made after every step.
struct GoldenRun {
  explicit GoldenRun(const GoldenCase& golden) {
    SessionOptions options(testing::seaStore());
    const std::string keys = std::string(BATHYSIM_SOURCE_DIR) + "/tests/golden/" + golden.name + ".keys";
    if (const auto text = readFileContent(keys)) options.keys = parseKeyScript(*text, keys);
    options.typed_first = promptAnswer(golden.scenario);
    options.end_when_keys_run_out = false;
    options.after_step = [this](const Simulator& done) {
      const auto step = static_cast<size_t>(done.steps_completed);
      out.lines.resize(step + 1);
      out.sound.resize(step + 1);
      out.lines[step].clear();
      appendTraceLine(out.lines[step], done.state, done.steps_completed);
      out.sound[step] = sound.afterStep(done.state);
    };
    session = std::make_unique<Session>(backend, std::move(options));
  }
  // On to `steps` steps in all (or a wait for a key that will not come).
  void runTo(int64_t steps) {
    const Advance done = session->advance(steps);
    ASSERT_NE(done.state, Advance::State::kEnded);
    ASSERT_EQ(session->steps(), steps);
    out.frame = session->simulator().term.frame();
  }
  HeadlessBackend backend;
  StepSound sound;
  Output out;
  std::unique_ptr<Session> session;
};

struct Saved {
  SessionSnapshot session;
  StepSound sound;
};

// Steps `from` + 1 .. `to` of `run` against those of the straight run.
void expectSameFrom(const Output& straight, const Output& run, int64_t from, const std::string& what) {
  for (size_t step = static_cast<size_t>(from) + 1; step < straight.lines.size(); ++step) {
    ASSERT_EQ(run.lines.at(step), straight.lines[step]) << what << ", step " << step;
    ASSERT_EQ(run.sound.at(step), straight.sound[step]) << what << ", the sound of step " << step;
  }
  EXPECT_EQ(run.frame.pixels, straight.frame.pixels) << what << ", the final frame";
  EXPECT_EQ(run.frame.text, straight.frame.text) << what << ", the final text grid";
}

TEST(SessionSnapshot, RunningOnFromARestoreEqualsTheStraightRunForEveryGoldenCase) {
  const std::vector<GoldenCase> cases = goldenCases();
  ASSERT_FALSE(cases.empty());
  for (const GoldenCase& golden : cases) {
    SCOPED_TRACE(golden.name);
    const int64_t n = golden.steps;
    GoldenRun straight(golden);
    straight.runTo(n);

    // The same run in pieces, a snapshot at each of three steps.
    const std::vector<int64_t> at = {n / 4, n / 2, n - 1};
    GoldenRun pieces(golden);
    std::vector<Saved> saved;
    for (int64_t k : at) {
      pieces.runTo(k);
      saved.push_back({pieces.session->snapshot(), pieces.sound});
    }
    pieces.runTo(n);
    expectSameFrom(straight.out, pieces.out, 0, "in pieces");

    // Put back into the session that ran on past them (the latest first,
    // then the earliest), and into a fresh session past its start-up.
    for (size_t i : {size_t{2}, size_t{0}}) {
      ASSERT_EQ(pieces.session->restore(saved[i].session), "");
      EXPECT_EQ(pieces.session->steps(), at[i]);
      pieces.sound = saved[i].sound;
      pieces.runTo(n);
      expectSameFrom(straight.out, pieces.out, at[i], "restored at step " + std::to_string(at[i]));
    }
    GoldenRun fresh(golden);
    fresh.runTo(0);
    ASSERT_EQ(fresh.session->restore(saved[1].session), "");
    fresh.sound = saved[1].sound;
    fresh.runTo(n);
    expectSameFrom(straight.out, fresh.out, at[1], "a fresh session restored at step " + std::to_string(at[1]));
  }
}

// A recording replayed in the window, paced by the steady clock: restored
// mid-replay (the fast run on, a pause to come), the replay goes on with the
// same steps and keys.
class SteadyClock : public TerminalBackend {
 public:
  double clockSeconds() override { return 1000 + now; }
  double steadySeconds() override { return now; }
  double now = 0;
};

TEST(SessionSnapshot, AReplayOnTheWallClockRestoredGoesOnAlike) {
  SteadyClock clock;
  std::vector<std::string> lines;
  SessionOptions options(testing::seaStore());
  options.clock = SessionClock::kWall;
  options.fast_run_pace = 400;
  options.replay = Recording{{{2, " "}, {12, "5"}, {13, "x"}, {15, "b"}, {30, " "}, {31, "6"}},
                             "setup",
                             {"\r"},
                             40};
  options.after_step = [&](const Simulator& done) {
    lines.resize(static_cast<size_t>(done.steps_completed) + 1);
    lines.back().clear();
    appendTraceLine(lines.back(), done.state, done.steps_completed);
  };
  Session session(clock, std::move(options));
  // One step a call (the deadline is now), the clock moved on to what the
  // session waits for.
  const auto runTo = [&](int64_t steps) {
    while (session.steps() < steps) {
      const Advance done = session.advance(Session::kNoStepLimit, clock.now);
      ASSERT_NE(done.state, Advance::State::kEnded);
      ASSERT_NE(done.state, Advance::State::kWaitingForKey);
      if (done.state == Advance::State::kWaitingUntil) clock.now = std::max(clock.now + 0.001, done.until);
    }
  };
  runTo(8);
  ASSERT_TRUE(session.replaying());
  ASSERT_EQ(session.simulator().state.fast_run, 1);
  const SessionSnapshot at8 = session.snapshot();
  runTo(40);
  const std::vector<std::string> straight = lines;
  const FrameBuffer frame = session.simulator().term.frame();
  ASSERT_EQ(session.restore(at8), "");
  EXPECT_TRUE(session.replaying());
  runTo(40);
  EXPECT_EQ(lines, straight);
  EXPECT_EQ(session.simulator().term.frame().pixels, frame.pixels);
}

TEST(SessionSnapshot, WhatCannotBeRestoredSaysWhy) {
  const GoldenCase dive{"dive", 900, ""};
  SessionOptions options(testing::seaStore());
  options.end_when_keys_run_out = false;
  HeadlessBackend backend;
  Session at_prompt(backend, std::move(options));
  at_prompt.advance(0);
  ASSERT_FALSE(at_prompt.started());

  GoldenRun started(dive);
  started.runTo(3);
  const SessionSnapshot after_start = started.session->snapshot();
  EXPECT_NE(at_prompt.restore(after_start), "");
  EXPECT_NE(started.session->restore(at_prompt.snapshot()), "");
  EXPECT_EQ(started.session->steps(), 3);  // a refused restore changes nothing

  started.session->close();
  EXPECT_EQ(started.session->restore(after_start), "the run has ended");
}

}  // namespace
}  // namespace bathysim
