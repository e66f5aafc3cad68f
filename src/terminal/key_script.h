// Key scripts: one "<step> <key>" event per line, '#' starts a comment,
// blank lines are ignored. The parser, the writer of key names (the inverse
// of the parser, for recordings) and the '#' lines of a recorded session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bathysim {

struct ScriptedKey {
  int64_t step = 0;  // completed steps before which the key is handled
  std::string key;   // as pollKey returns it
};

// Parses a whole script; throws RunFailure naming the line on bad input.
std::vector<ScriptedKey> parseKeyScript(const std::string& text, const std::string& file_name);

// The keys of one <key> item ("a", "\"mysave\"", "Enter", "Shift+F2",
// "code:59", "char:9", ...); empty when the item is not valid.
std::vector<std::string> parseKeyItem(const std::string& item);

// The <key> item of one key (one character, or character 0 and an extended
// code): its name where it has one ("Enter", "Shift+F2", "Ctrl+Left",
// "Alt+Z", "Ctrl+A"), a printable character as itself, else "char:N" or
// "code:N". parseKeyItem gives the key back. "" for anything else.
std::string keyScriptName(std::string_view key);

// The <key> items that type `text` character by character, as at a prompt:
// runs of printable characters as quoted strings ("\"mysave\""), any other
// character by its key name. Empty for an empty text.
std::vector<std::string> keyScriptItemsForText(std::string_view text);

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

// The keys that answer "input file:" with `scenario`: its characters, then Enter.
std::vector<std::string> promptAnswer(std::string_view scenario);

// A recording made ready to replay: its keys, the scenario it names, the
// answer it gives at "input file:" (then Enter) and the steps it runs.
struct Recording {
  std::vector<ScriptedKey> keys;
  std::optional<std::string> scenario;
  std::vector<std::string> answer;
  int64_t end_steps = 0;
};

// Reads a recording's text; throws RunFailure naming the line on bad input.
Recording parseRecording(const std::string& text, const std::string& file_name);

}  // namespace bathysim
