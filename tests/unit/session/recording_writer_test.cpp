// Recording a session as a key script: what is written, that the script
// plays the session back, and a recording that can no longer be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/save_command.h"
#include "platform/device_failure.h"
#include "platform/keys/key_script.h"
#include "scenario/scenario_files.h"
#include "session/main_cycle.h"
#include "session/recording_reader.h"
#include "session/recording_writer.h"
#include "session/startup.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

struct Session {
  std::vector<std::string> recording;
  std::string trace;
  int64_t steps = 0;
};

// Runs the program on the shipped sea with `keys` (the start-up answer
// first), recording it into lines; `fail_after` lines are written, then the
// sink fails.
Session runRecorded(const std::vector<ScriptedKey>& keys, size_t fail_after = SIZE_MAX,
                    std::vector<std::string>* failures = nullptr) {
  testing::Rig rig(keys, testing::seaStore());
  Session session;
  RecordingSink sink = [&session, fail_after](std::string_view line) -> std::string {
    if (session.recording.size() >= fail_after) return "disk full";
    session.recording.emplace_back(line);
    return "";
  };
  SessionRecorder recorder(rig.sim, sink, [&](const std::string& reason) {
    if (failures != nullptr) failures->push_back(reason);
    showOnPromptRow(rig.sim, "recording off: " + reason);
  });
  rig.term.setKeyListener(&recorder);
  rig.sim.after_start = [&](const Simulator&) { recorder.sessionStarted(); };
  rig.sim.after_step = [&](const Simulator& done) {
    appendTraceLine(session.trace, done.state, done.steps_completed);
  };
  EXPECT_EQ(runProgram(rig.sim), 0);
  recorder.sessionEnded();
  session.steps = rig.sim.steps_completed;
  return session;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every kind of key: the start-up answer, a named key, a pause and the key
// that ends it, a save answer edited with Backspace, a fast run and the key
// that stops it, Esc.
const std::vector<ScriptedKey> kDive = {
    {0, "v"}, {0, "e"}, {0, "n"}, {0, "t"}, {0, "s"}, {0, "\r"},
    {0, std::string("\0;", 2)},                   // F1
    {2, "5"}, {2, "x"}, {2, "\x7"},               // pause, ended by Ctrl+G
    {4, "="}, {4, "a"}, {4, "b"}, {4, "\x80"}, {4, "\b"}, {4, "c"}, {4, "\r"},
    {6, " "}, {90, "q"},                          // fast run, stopped at 90
    {93, "\x1b"}};

TEST(SessionRecorder, WritesEveryKeyWithItsStepAndTheScenario) {
  const Session session = runRecorded(kDive);
  EXPECT_EQ(joined(session.recording),
            "# scenario: vents\n"
            "0 F1\n"
            "2 5\n"
            "2 x\n"
            "2 Ctrl+G\n"
            "4 =\n"
            "4 \"abc\"\n"
            "4 Enter\n"
            "6 Space\n"
            "90 q\n"
            "93 Esc\n"
            "# end after 93 steps\n");
}

TEST(SessionRecorder, RecordingPlaysTheSessionBack) {
  const Session session = runRecorded(kDive);
  const std::string text = joined(session.recording);
  ASSERT_TRUE(readRecordingInfo(text, "dive.keys").scenario.has_value());
  const Recording recording = parseRecording(text, "dive.keys");

  testing::Rig replay(recording.keys, testing::seaStore());
  replay.backend.typeFirst(recording.answer);
  replay.sim.stop_after_steps = recording.end_steps;
  std::string trace;
  replay.sim.after_step = [&](const Simulator& done) {
    appendTraceLine(trace, done.state, done.steps_completed);
  };
  EXPECT_EQ(runProgram(replay.sim), 0);
  EXPECT_EQ(replay.sim.steps_completed, session.steps);
  EXPECT_EQ(trace, session.trace);
}

TEST(SessionRecorder, AFailedWriteStopsTheRecordingButNotTheSession) {
  std::vector<std::string> failures;
  const std::vector<ScriptedKey> keys = {{0, "\r"}, {1, "a"}, {2, "s"}, {3, "f"}, {20, "\x1b"}};
  const Session session = runRecorded(keys, 2, &failures);
  EXPECT_EQ(session.recording, (std::vector<std::string>{"# scenario: ", "1 a"}));
  EXPECT_EQ(failures, std::vector<std::string>{"disk full"});  // told once
  EXPECT_EQ(session.steps, 20);
}

TEST(SessionRecorder, FailureIsShownOnThePromptRow) {
  testing::Rig rig({{0, "\r"}, {1, "a"}, {5, "\x1b"}}, testing::seaStore());
  SessionRecorder recorder(
      rig.sim, [](std::string_view) { return std::string("disk full"); },
      [&](const std::string& reason) { showOnPromptRow(rig.sim, "recording off: " + reason); });
  rig.term.setKeyListener(&recorder);
  rig.sim.after_start = [&](const Simulator&) { recorder.sessionStarted(); };
  runProgram(rig.sim);
  EXPECT_EQ(rig.text(26, 55, 26), "recording off: disk full  ");
}

TEST(RecordingFile, CannotBeCreatedInAMissingFolder) {
  EXPECT_THROW(recordingFileSink(testing::makeTempDir() + "/no/such/dive.keys"), RunFailure);
}

TEST(RecordingFile, ReportsAFullDisk) {
  const RecordingSink sink = recordingFileSink("/dev/full");
  EXPECT_EQ(sink("# bathysim recording"), "disk full");
}

}  // namespace
}  // namespace bathysim
