// Recordings, read: what the '#' lines of a recorded session say, and a
// recording made ready to replay (its keys, the answer at "input file:",
// the steps it runs). Their writer is recording_writer.h beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.h"

namespace bathysim {

// What the '#' lines of a recorded session say.
struct RecordingInfo {
  // The answer at "input file:", from "# scenario: NAME" (the first such line).
  std::optional<std::string> scenario;
  // Steps completed when the session ended, from "# end after N steps" (the
  // last such line); none when the session was cut short.
  std::optional<int64_t> end_steps;
};

// Reads the '#' lines of a recording; throws RunFailure naming the line when
// an end line is malformed.
RecordingInfo readRecordingInfo(const std::string& text, const std::string& file_name);

// The '#' lines themselves, as a recording writes them (no line end).
std::string recordingScenarioLine(std::string_view scenario);
std::string recordingEndLine(int64_t steps);

// How many steps a replay of the recording runs: to the step at which the
// session ended, and never less than one step past its last key, so every
// recorded key is handled (a session ended by Esc at its last step stops
// there; a recording cut short runs one step past its last key, and one
// with no key at all runs the start-up only).
int64_t replayStepCount(const RecordingInfo& info, const std::vector<ScriptedKey>& keys);

// A recording made ready to replay: its keys, the scenario it names, the
// answer it gives at "input file:" (then Enter) and the steps it runs.
struct Recording {
  std::vector<ScriptedKey> keys;
  std::optional<std::string> scenario;
  std::vector<std::string> answer;
  int64_t end_steps = 0;
};

// Reads a recording's text; throws RunFailure naming the line on bad input,
// and naming the file when it holds neither a key nor an end line.
Recording parseRecording(const std::string& text, const std::string& file_name);

// The warning for a recording with no "# scenario:" line, replayed on the
// default sea ("" when it has one).
std::string missingScenarioWarning(const Recording& recording, const std::string& file_name);


}  // namespace bathysim
