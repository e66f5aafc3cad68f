// Replaying a recording on the wall clock: the same steps and keys as the
// headless runner, paced by the steady clock, the operator taking over, and
// the recording's saves kept off the operator's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/input_file.h"
#include "session/session.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A platform on a hand-made clock, which the test's loop moves on to the
// time the session waits for or the operator's next key.
class LiveClock : public TerminalBackend {
 public:
  double clockSeconds() override { return 1000 + now; }
  double steadySeconds() override { return now; }
  void setStatus(std::string_view text) override { status = text; }
  void notify(std::string_view text) override { notices.emplace_back(text); }
  double now = 0;
  std::string status;
  std::vector<std::string> notices;
};

// A fast run stopped with keys at the steps right after it (the gate's
// tick is stale there), a pause, a save and keys sharing a step.
const std::vector<ScriptedKey> kRecording = {
    {0, std::string("\0;", 2)}, {2, "5"}, {2, "5"}, {3, "x"}, {3, "b"}, {5, " "},
    {60, "q"},  {61, "a"},      {61, "s"}, {62, "="}, {62, "a"}, {62, "\r"}, {64, "m"}, {70, "\x1b"}};

struct Played {
  std::string trace;
  std::vector<std::string> keys_seen;
  int64_t steps = 0;
  int fast_run_after = -1;
};

// The window's loop on the hand-made clock, the operator's keys fed once
// their time has come; no key left to wait for ends the run.
Played replayInWindow(LiveClock& live, double speed, std::deque<std::pair<double, std::string>> operator_keys = {},
                      std::vector<ScriptedKey> recorded = kRecording, int64_t at_step = 0,
                      FileStore files = testing::seaStore(),
                      std::function<std::string(std::string_view)> record_sink = {}) {
  SessionOptions options(std::move(files));
  options.clock = SessionClock::kWall;
  options.fast_run_pace = 400;
  options.replay = Recording{std::move(recorded), "vents", {"v", "e", "n", "t", "s", "\r"}, 70};
  options.replay_speed = speed;
  options.replay_at_step = at_step;
  options.record_sink = std::move(record_sink);
  Played run;
  options.after_step = [&](const Simulator& done) {
    appendTraceLine(run.trace, done.state, done.steps_completed);
    run.keys_seen.push_back(done.state.key);
  };
  Session session(live, std::move(options));
  EXPECT_EQ(live.status, "replay");
  for (int turn = 0; turn < 1000000; ++turn) {
    while (!operator_keys.empty() && operator_keys.front().first <= live.now) {
      session.press(operator_keys.front().second);
      operator_keys.pop_front();
    }
    const Advance done = session.advance(Session::kNoStepLimit, live.now + 0.1);
    if (done.state == Advance::State::kEnded) break;
    if (done.state == Advance::State::kStepped) continue;
    if (done.state == Advance::State::kWaitingForKey && operator_keys.empty()) {
      session.close();
      break;
    }
    const double next_key = operator_keys.empty() ? done.until : operator_keys.front().first;
    live.now = std::max(live.now + 0.001,
                        done.state == Advance::State::kWaitingUntil ? std::min(done.until, next_key) : next_key);
  }
  run.steps = session.steps();
  run.fast_run_after = session.simulator().state.fast_run;
  return run;
}

Played replayHeadless(std::vector<ScriptedKey> keys) {
  Played run;
  testing::ScriptedRun rig(std::move(keys), testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = {"v", "e", "n", "t", "s", "\r"};
    o.stop_after_steps = 70;
    o.after_step = [&](const Simulator& done) { appendTraceLine(run.trace, done.state, done.steps_completed); };
  });
  EXPECT_EQ(rig.run(), 0);
  run.steps = rig.session.steps();
  return run;
}

// The trace without the gate's tick, which holds the live clock.
std::string untimed(const std::string& trace) {
  static const std::regex kLastTick("\"last_tick\":[^,}]*,?");
  return std::regex_replace(trace, kLastTick, "");
}

TEST(Replay, PlaysTheRecordingAsTheRunnerDoesAtEverySpeed) {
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

TEST(Replay, WatchedFromAStepRunsUpToItAtOnce) {
  // From step 65: the fast run and all before it at once, then the five
  // steps left at real time; the same dive.
  const Played headless = replayHeadless(kRecording);
  LiveClock live;
  const Played window = replayInWindow(live, 1, {}, kRecording, 65);
  EXPECT_EQ(untimed(window.trace), untimed(headless.trace));
  EXPECT_NEAR(live.now, 5 * 0.25, 0.3);
}

TEST(Replay, TheOperatorsKeyTakesOverAndDoesNothingElse) {
  LiveClock live;
  // Taken over after step 1, Esc later.
  const Played run = replayInWindow(live, 1, {{0.3, "m"}, {2.0, "\x1b"}});
  EXPECT_EQ(live.status, "");
  EXPECT_EQ(live.notices, std::vector<std::string>{"taken over"});
  // F1 was replayed; neither the replay's later keys nor the "m" that took
  // over were handled, and the operator's Esc ended the run.
  ASSERT_FALSE(run.keys_seen.empty());
  for (size_t i = 1; i < run.keys_seen.size(); ++i) EXPECT_EQ(run.keys_seen[i], "");
  EXPECT_GT(run.steps, 2);
  EXPECT_LT(run.steps, 10);
}

TEST(Replay, TakingOverDuringAFastRunEndsIt) {
  // The recording starts a fast run at once: a step at the next quarter
  // second, then 400 a second. The operator's key half a second in ends it
  // there (about 100 steps), as a key does; the Esc later quits.
  LiveClock live;
  const Played run = replayInWindow(live, 1, {{0.5, "m"}, {0.9, "\x1b"}}, {{0, " "}, {400, "\x1b"}});
  EXPECT_EQ(run.fast_run_after, 0);
  EXPECT_GT(run.steps, 90);
  EXPECT_LT(run.steps, 110);
  EXPECT_EQ(live.status, "");
}

TEST(Replay, ARecordingTakenOverBeforeTheFastRunsFirstStepReplaysTheSame) {
  // The operator's key comes after the recording's Space started a fast run
  // but before its first step: the fast run ends with no step of it, and the
  // new recording replayed headless gives the window's dive.
  LiveClock live;
  std::string recorded;
  const Played window =
      replayInWindow(live, 1, {{0.001, "m"}, {1.0, "\x1b"}}, {{0, " "}, {400, "\x1b"}}, 0, testing::seaStore(),
                     [&](std::string_view line) {
                       recorded.append(line);
                       if (recorded.back() != '\n') recorded.push_back('\n');
                       return std::string();
                     });
  ASSERT_GT(window.steps, 2);
  const Recording again = parseRecording(recorded, "taken-over.keys");
  ASSERT_EQ(again.keys.size(), 3u);  // the Space, the key that ended its fast run, the Esc
  Played headless;
  testing::ScriptedRun rig(again.keys, testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = again.answer;
    o.stop_after_steps = window.steps;
    o.after_step = [&](const Simulator& done) { appendTraceLine(headless.trace, done.state, done.steps_completed); };
  });
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(untimed(headless.trace), untimed(window.trace));
}

TEST(Replay, ItsSavesLandAsTheyDidButNeverOverAnotherOfTheOperatorsFiles) {
  // The recording saves "a.sub" at step 62.
  std::string replays_save;
  {
    LiveClock live;
    const FileStore files = testing::seaStore();
    replayInWindow(live, 4, {}, kRecording, 0, files);
    replays_save = readFileContent(files.workDir() / "a.sub").value_or("");
    ASSERT_FALSE(replays_save.empty());
  }
  struct Case {
    const char* what;
    std::string there;  // a.sub in the working folder before ("": none)
    std::deque<std::pair<double, std::string>> operator_keys;
    bool kept;
  };
  const Case cases[] = {
      {"the same file there", replays_save, {}, false},
      {"another file there", "the operator's own a.sub\n", {}, true},
      {"taken over, the operator saves", "the operator's own a.sub\n",
       {{0.3, "m"}, {0.6, "="}, {0.7, "a"}, {0.8, "\r"}, {2.0, "\x1b"}}, false},
  };
  const Played headless = replayHeadless(kRecording);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveClock live;
    const FileStore files = testing::seaStore();
    const std::filesystem::path a = files.workDir() / "a.sub";
    ASSERT_EQ(writeFileAtomically(a, c.there), "");
    const Played window = replayInWindow(live, 4, c.operator_keys, kRecording, 0, files);
    const bool told = std::any_of(live.notices.begin(), live.notices.end(), [](const std::string& notice) {
      return notice.rfind("a.sub: kept as it was", 0) == 0;
    });
    EXPECT_EQ(told, c.kept);
    const std::string after = readFileContent(a).value_or("");
    if (c.kept) {
      EXPECT_EQ(after, c.there);
      EXPECT_EQ(untimed(window.trace), untimed(headless.trace));
    } else {
      EXPECT_NE(after.find(" ,ocean,"), std::string::npos) << after;
    }
  }
}

}  // namespace
}  // namespace bathysim
