// Recording a session as a key script: what is written, that the script
// plays the session back, and a recording that can no longer be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/save_command.h"
#include "platform/device_failure.h"
#include "platform/keys/key_script.h"
#include "scenario/scenario_files.h"
#include "session/recording_reader.h"
#include "session/recording_writer.h"
#include "session/trace_writer.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

struct Recorded {
  std::vector<std::string> recording;
  std::string trace;
  int64_t steps = 0;
};

// Runs the program on the shipped sea with `keys` (the start-up answer
// first), recording it into lines; `fail_after` lines are written, then the
// sink fails.
Recorded runRecorded(const std::vector<ScriptedKey>& keys, size_t fail_after = SIZE_MAX,
                     std::vector<std::string>* failures = nullptr) {
  Recorded recorded;
  testing::ScriptedRun run(keys, testing::seaStore(), [&](SessionOptions& o) {
    o.record_sink = [&recorded, fail_after](std::string_view line) -> std::string {
      if (recorded.recording.size() >= fail_after) return "disk full";
      recorded.recording.emplace_back(line);
      return "";
    };
    o.on_recording_failure = [failures](const std::string& reason) {
      if (failures != nullptr) failures->push_back(reason);
    };
    o.after_step = [&recorded](const Simulator& done) {
      appendTraceLine(recorded.trace, done.state, done.steps_completed);
    };
  });
  EXPECT_EQ(run.run(), 0);
  recorded.steps = run.session.steps();
  return recorded;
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
  const Recorded session = runRecorded(kDive);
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
  const Recorded session = runRecorded(kDive);
  const std::string text = joined(session.recording);
  ASSERT_TRUE(readRecordingInfo(text, "dive.keys").scenario.has_value());
  const Recording recording = parseRecording(text, "dive.keys");

  std::string trace;
  testing::ScriptedRun replay(recording.keys, testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = recording.answer;
    o.stop_after_steps = recording.end_steps;
    o.after_step = [&](const Simulator& done) { appendTraceLine(trace, done.state, done.steps_completed); };
  });
  EXPECT_EQ(replay.run(), 0);
  EXPECT_EQ(replay.session.steps(), session.steps);
  EXPECT_EQ(trace, session.trace);
}

TEST(SessionRecorder, AFailedWriteStopsTheRecordingButNotTheSession) {
  std::vector<std::string> failures;
  const std::vector<ScriptedKey> keys = {{0, "\r"}, {1, "a"}, {2, "s"}, {3, "f"}, {20, "\x1b"}};
  const Recorded session = runRecorded(keys, 2, &failures);
  EXPECT_EQ(session.recording, (std::vector<std::string>{"# scenario: ", "1 a"}));
  EXPECT_EQ(failures, std::vector<std::string>{"disk full"});  // told once
  EXPECT_EQ(session.steps, 20);
}

TEST(SessionRecorder, FailureIsShownOnThePromptRow) {
  testing::ScriptedRun run({{0, "\r"}, {1, "a"}, {5, "\x1b"}}, testing::seaStore(), [](SessionOptions& o) {
    o.record_sink = [](std::string_view) { return std::string("disk full"); };
  });
  run.run();
  EXPECT_EQ(run.text(26, 55, 26), "recording off: disk full  ");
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
