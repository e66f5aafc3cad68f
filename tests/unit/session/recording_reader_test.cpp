// Recordings read back: the scenario and the end from their comment lines,
// and how far a replay runs.
#include <gtest/gtest.h>

#include "platform/device_failure.h"
#include "platform/keys/key_script.h"
#include "session/recording_reader.h"

namespace bathysim {
namespace {

TEST(Recording, ReadsTheScenarioAndTheEndFromItsCommentLines) {
  const std::string text = "# bathysim 1.0\n# " + std::string("date: 2026-12-31") + "\n" +
                           recordingScenarioLine("trench") + "\n0 Enter\n40 \"a\"\n41 Esc\n" +
                           recordingEndLine(41) + "\n";
  const RecordingInfo info = readRecordingInfo(text, "r.keys");
  EXPECT_EQ(info.scenario, "trench");
  EXPECT_EQ(info.end_steps, 41);
  EXPECT_EQ(replayStepCount(info, parseKeyScript(text, "r.keys")), 42);

  const RecordingInfo empty_answer = readRecordingInfo(recordingScenarioLine("") + "\n", "r.keys");
  EXPECT_EQ(empty_answer.scenario, "");
  EXPECT_FALSE(empty_answer.end_steps);

  try {
    readRecordingInfo("# scenario: setup\n0 a\n# end after many steps\n", "r.keys");
    ADD_FAILURE() << "accepted a malformed end line";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(), "r.keys line 3: expected \"# end after N steps\"");
  }
}

TEST(Recording, ReplaysToItsEndOrOneStepPastItsLastKey) {
  const std::vector<ScriptedKey> keys = {{0, "\r"}, {7, "a"}, {30, "b"}};
  const struct {
    std::optional<int64_t> end;
    std::vector<ScriptedKey> keys;
    int64_t steps;
  } cases[] = {
      {500, keys, 500},           // ended long after its last key
      {30, keys, 31},             // ended by its last key (Esc): the key is handled
      {std::nullopt, keys, 31},   // cut short: one step past the last key
      {std::nullopt, {}, 0},      // nothing recorded: the start-up only
      {0, {}, 0},
  };
  for (const auto& c : cases) {
    RecordingInfo info;
    info.end_steps = c.end;
    EXPECT_EQ(replayStepCount(info, c.keys), c.steps);
  }
}

}  // namespace
}  // namespace bathysim
