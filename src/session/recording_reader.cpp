// Recordings, read: the '#' lines of a recorded session (its scenario and
// where it ended) and a recording made ready to replay.
#include "session/recording_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/device_failure.h"

namespace bathysim {

namespace {

constexpr std::string_view kScenarioTag = "scenario:";
constexpr std::string_view kEndTag = "end after";

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "N steps" (or "1 step") after the end tag.
std::optional<int64_t> parseEndSteps(std::string_view rest) {
  rest = trimmed(rest);
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  if (digits == 0 || digits > 15) return std::nullopt;
  int64_t steps = 0;
  std::from_chars(rest.data(), rest.data() + digits, steps);
  const std::string_view unit = trimmed(rest.substr(digits));
  if (unit != "steps" && unit != "step") return std::nullopt;
  return steps;
}

}  // namespace

RecordingInfo readRecordingInfo(const std::string& text, const std::string& file_name) {
  RecordingInfo info;
  size_t pos = 0;
  int line_number = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trimmed(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line.front() != '#') continue;
    const std::string_view comment = trimmed(line.substr(1));
    if (comment.starts_with(kScenarioTag)) {
      if (!info.scenario) info.scenario = std::string(trimmed(comment.substr(kScenarioTag.size())));
    } else if (comment.starts_with(kEndTag)) {
      const std::optional<int64_t> steps = parseEndSteps(comment.substr(kEndTag.size()));
      if (!steps) {
        throw RunFailure(file_name + " line " + std::to_string(line_number) +
                         ": expected \"# end after N steps\"");
      }
      info.end_steps = steps;
    }
  }
  return info;
}

std::string recordingScenarioLine(std::string_view scenario) {
  return "# " + std::string(kScenarioTag) + " " + std::string(scenario);
}

std::string recordingEndLine(int64_t steps) {
  return "# " + std::string(kEndTag) + " " + std::to_string(steps) + " steps";
}

int64_t replayStepCount(const RecordingInfo& info, const std::vector<ScriptedKey>& keys) {
  const int64_t past_last_key = keys.empty() ? 0 : keys.back().step + 1;
  if (!info.end_steps) return past_last_key;
  // A session ended by a key (Esc) at its last step ends the replay there too.
  return std::max(*info.end_steps, past_last_key);
}

Recording parseRecording(const std::string& text, const std::string& file_name) {
  Recording recording;
  recording.keys = parseKeyScript(text, file_name);
  const RecordingInfo info = readRecordingInfo(text, file_name);
  // Nothing to replay: an empty file, or one that never got past its opening
  // lines, is most likely the wrong file.
  if (recording.keys.empty() && !info.end_steps) {
    throw RunFailure(file_name + (text.empty() ? ": is empty" : ": holds no keys and no \"# end after N steps\" line") +
                     "; not a recording to replay");
  }
  recording.end_steps = replayStepCount(info, recording.keys);
  recording.scenario = info.scenario;
  recording.answer = promptAnswer(info.scenario.value_or(""));
  return recording;
}

std::string missingScenarioWarning(const Recording& recording, const std::string& file_name) {
  if (recording.scenario) return "";
  return file_name + " has no \"# scenario:\" line: replaying it on the default sea";
}

}  // namespace bathysim
