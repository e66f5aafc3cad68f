// The debrief's timeline: every step it goes to shows what the runner shows
// stopped there (snapshots thinned, seeks back and forth, before and after
// the scout has run ahead); taking over records a new recording whose replay
// is the dive taken over; the recording's saves never touch the person's
// files; and a recording going on while a session is put
// back to an earlier moment starts again there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/file_store.h"
#include "platform/keys/key_script.h"
#include "session/debrief_timeline.h"
#include "session/recording_reader.h"
#include "session/session.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// What the runner shows stopped after `steps` steps of `recording`, and its
// trace.
struct RunnerView {
  FrameBuffer frame;
  std::string trace;
};

RunnerView runnerStoppedAt(const Recording& recording, int64_t steps) {
  RunnerView view;
  testing::ScriptedRun rig(recording.keys, testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = recording.answer;
    o.stop_after_steps = steps;
    o.after_step = [&](const Simulator& done) { appendTraceLine(view.trace, done.state, done.steps_completed); };
    o.after_run = [&](const Simulator& done) { view.frame = done.term.frame(); };
  });
  EXPECT_EQ(rig.run(), 0);
  return view;
}

// The golden runs as recordings: their keys, scenario and steps.
std::vector<std::pair<std::string, Recording>> goldenRecordings() {
  const std::string dir = std::string(BATHYSIM_SOURCE_DIR) + "/tests/golden/";
  std::ifstream in(dir + "cases.cmake");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<std::pair<std::string, Recording>> cases;
  const std::regex line(R"(bathysim_golden\((\w+) (\d+)(?: (\w+))?\))");
  for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) {
    Recording recording;
    const std::string keys = dir + (*it)[1].str() + ".keys";
    if (const auto script = readFileContent(keys)) recording.keys = parseKeyScript(*script, keys);
    recording.scenario = (*it)[3].str();
    recording.answer = promptAnswer((*it)[3].str());
    recording.end_steps = std::stoll((*it)[2].str());
    cases.emplace_back((*it)[1].str(), std::move(recording));
  }
  return cases;
}

TEST(DebriefTimeline, EveryStepShownIsWhatTheRunnerShowsStoppedThere) {
  const auto cases = goldenRecordings();
  ASSERT_FALSE(cases.empty());
  for (const auto& [name, recording] : cases) {
    SCOPED_TRACE(name);
    const int64_t n = recording.end_steps;
    HeadlessBackend platform;
    // Snapshots every 3 steps at first, at most 4 of them: thinned on the way.
    DebriefTimeline timeline(platform, SessionOptions(testing::seaStore()), recording, {3, 4});
    EXPECT_EQ(timeline.shown(), 0);
    std::vector<int64_t> visits = {n / 2 + 1, n / 3, n, 1, n - 1, 0};
    for (size_t i = 0; i < visits.size(); ++i) {
      // Before the scout has run the first goes the whole way from step 0.
      if (i == 1) {
        while (timeline.scout(1.0)) {
        }
        EXPECT_LE(timeline.snapshotCount(), 4u);
        EXPECT_EQ(timeline.depths().size(), static_cast<size_t>(n));
      }
      const int64_t step = std::clamp<int64_t>(visits[i], 0, n);
      timeline.seek(step);
      ASSERT_EQ(timeline.shown(), step);
      const RunnerView runner = runnerStoppedAt(recording, step);
      const FrameBuffer& shown = timeline.session().simulator().term.frame();
      EXPECT_EQ(shown.pixels, runner.frame.pixels) << "the frame at step " << step;
      EXPECT_EQ(shown.text, runner.frame.text) << "the text grid at step " << step;
    }
    EXPECT_EQ(timeline.lastStep(), n);
  }
}

// A platform on a hand-made clock.
class LiveClock : public TerminalBackend {
 public:
  double clockSeconds() override { return 1000 + now; }
  double steadySeconds() override { return now; }
  double now = 0;
};

// The trace without the gate's tick, which holds the live clock.
std::string untimed(const std::string& trace) {
  static const std::regex kLastTick("\"last_tick\":[^,}]*,?");
  return std::regex_replace(trace, kLastTick, "");
}

TEST(DebriefTimeline, TakingOverRecordsTheKeysBeforeThenTheOperatorsAndReplaysAlike) {
  // A pause and its key, a save, keys sharing a step and keys at the very
  // step taken over (not handed on: the panel shown is from before them).
  const Recording recording{{{2, "5"}, {2, "5"}, {3, "x"}, {10, "p"}, {10, "a"}, {14, "="}, {14, "d"}, {14, "\r"},
                             {20, "m"}, {25, "s"}, {25, "a"}, {33, "6"}},
                            "vents", promptAnswer("vents"), 40};
  for (const int64_t at : {int64_t{25}, int64_t{0}}) {
    SCOPED_TRACE("taken over at step " + std::to_string(at));
    LiveClock live;
    std::vector<std::string> trace;  // by step: a seek runs steps again
    SessionOptions options(testing::seaStore());
    options.after_step = [&](const Simulator& done) {
      trace.resize(static_cast<size_t>(done.steps_completed));
      appendTraceLine(trace.back(), done.state, done.steps_completed);
    };
    DebriefTimeline timeline(live, options, recording, {4, 64});
    while (timeline.scout(1.0)) {
    }
    timeline.seek(33);
    timeline.seek(at);
    std::vector<std::string> lines;
    Session::TakeOverRecording record;
    record.sink = [&lines](std::string_view line) {
      lines.emplace_back(line);
      return std::string();
    };
    std::unique_ptr<Session> session = timeline.takeOver(record);
    // The operator's keys on the wall clock, a quarter second a step.
    const std::vector<std::pair<int64_t, std::string>> keys = {{at + 2, "1"}, {at + 2, "1"}, {at + 5, "f"}};
    size_t next = 0;
    while (session->steps() < at + 9) {
      while (next < keys.size() && keys[next].first <= session->steps()) session->press(keys[next++].second);
      const Advance done = session->advance(Session::kNoStepLimit, live.now);
      if (done.state == Advance::State::kStepped) continue;
      ASSERT_EQ(done.state, Advance::State::kWaitingUntil);
      live.now = std::max(live.now + 0.001, done.until);
    }
    session->close();
    std::string text = "# bathysim recording\n";
    for (const std::string& line : lines) text += line + "\n";
    const Recording made = parseRecording(text, "taken.keys");
    ASSERT_EQ(made.scenario, recording.scenario);
    std::vector<ScriptedKey> before;
    for (const ScriptedKey& key : recording.keys) {
      if (key.step < at) before.push_back(key);
    }
    ASSERT_GE(made.keys.size(), before.size() + 3);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(made.keys[i].step, before[i].step);
      EXPECT_EQ(made.keys[i].key, before[i].key);
    }
    EXPECT_EQ(made.end_steps, at + 9);
    // From the step taken over on (a seek runs only some steps before it).
    std::string live_trace;
    for (size_t step = static_cast<size_t>(at); step < trace.size(); ++step) live_trace += trace[step];
    const std::string replayed = runnerStoppedAt(made, made.end_steps).trace;
    size_t from = 0;
    for (int64_t line = 0; line < at; ++line) from = replayed.find('\n', from) + 1;
    EXPECT_EQ(untimed(replayed.substr(from)), untimed(live_trace));
  }
}

TEST(DebriefTimeline, TheRecordingsSavesLeaveThePersonsFilesAsTheyWere) {
  // The recording saves "mine.sub" twice (the vehicle moved in between),
  // a name the person's own file has too.
  const Recording recording{{{4, "="}, {4, "m"}, {4, "i"}, {4, "n"}, {4, "e"}, {4, "\r"},
                             {6, "5"}, {6, "5"}, {12, "="}, {12, "m"}, {12, "i"}, {12, "n"}, {12, "e"}, {12, "\r"}},
                            "vents", promptAnswer("vents"), 24};
  const FileStore store = testing::seaStore();
  const std::filesystem::path mine = store.workDir() / "mine.sub";
  const std::string own = "the person's own mine.sub\n";
  ASSERT_EQ(writeFileAtomically(mine, own), "");
  const auto mineFound = [](DebriefTimeline& timeline) { return timeline.session().simulator().files.find("mine.sub"); };

  HeadlessBackend platform;
  DebriefTimeline timeline(platform, SessionOptions(store), recording, {5, 64});
  while (timeline.scout(1.0)) {
  }
  // Each step as the runner shows it, whose saves land in its own folder;
  // the dive reads back the save it made before the step on show, and no
  // other (back to step 3 none, step 8 the first).
  for (const int64_t step : {int64_t{20}, int64_t{3}, int64_t{8}, int64_t{16}}) {
    SCOPED_TRACE("step " + std::to_string(step));
    timeline.seek(step);
    const RunnerView runner = runnerStoppedAt(recording, step);
    EXPECT_EQ(timeline.session().simulator().term.frame().pixels, runner.frame.pixels);
    EXPECT_EQ(timeline.session().simulator().term.frame().text, runner.frame.text);
    const auto found = mineFound(timeline);
    ASSERT_TRUE(found);
    if (step < 5) {
      EXPECT_EQ(*found, mine);
    } else {
      EXPECT_NE(*found, mine);
      EXPECT_EQ(readFileContent(*found).value_or("").find("the person's"), std::string::npos);
    }
    EXPECT_EQ(readFileContent(mine), own);
    EXPECT_EQ(testing::filesIn(store.workDir()), std::vector<std::string>{"mine.sub"});
  }

  // Taken over, the operator's save is theirs, in their files.
  std::unique_ptr<Session> session = timeline.takeOver(std::nullopt);
  for (const char* key : {"=", "m", "i", "n", "e", "\r"}) session->press(key);
  session->advance(Session::kNoStepLimit, platform.steadySeconds() + 1);
  EXPECT_NE(readFileContent(mine).value_or(own), own);
  EXPECT_EQ(session->simulator().files.find("mine.sub"), mine);
}

TEST(DebriefTimeline, ARecordingPutBackToAnEarlierMomentStartsAgainThere) {
  const std::vector<ScriptedKey> keys = {{5, "5"}, {10, "x"}, {12, "m"}, {20, "6"}, {30, "b"}};
  const std::string dir = testing::makeTempDir();
  for (const bool to_file : {false, true}) {
    SCOPED_TRACE(to_file ? "a file" : "a sink");
    // Straight through, and put back from step 25 to step 11.
    std::vector<std::vector<std::string>> made;
    for (const bool put_back : {false, true}) {
      std::vector<std::string> lines;
      const std::string file = dir + "/dive" + std::to_string(put_back) + ".keys";
      testing::ScriptedRun rig(keys, testing::seaStore(), [&](SessionOptions& o) {
        o.typed_first = promptAnswer("");
        o.end_when_keys_run_out = false;
        if (to_file) {
          o.record_file = file;
        } else {
          o.record_sink = [&lines](std::string_view line) {
            if (line.rfind("# scenario:", 0) == 0) lines.clear();  // the lines come again
            lines.emplace_back(line);
            return std::string();
          };
        }
      });
      rig.session.advance(11);
      const SessionSnapshot at11 = rig.session.snapshot();
      if (put_back) {
        rig.session.advance(25);
        ASSERT_EQ(rig.session.restore(at11), "");
      }
      rig.session.advance(40);
      rig.session.close();
      if (to_file) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("# date:", 0) != 0) lines.push_back(line);
        }
      }
      made.push_back(lines);
    }
    EXPECT_EQ(made[1], made[0]);
    EXPECT_EQ(made[0].back(), "# end after 40 steps");
  }
}

}  // namespace
}  // namespace bathysim
