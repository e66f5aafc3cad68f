// Recording a session as a key script, line by line.
#include "session/recording_writer.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/device_failure.h"
#include "platform/files/streamed_file.h"
#include "platform/keys/key_script.h"
#include "session/recording_reader.h"

namespace bathysim {

namespace {

// Why a write to the recording failed, for the message on standard error
// (the save prompt's shorter reasons are atomic_file's).
std::string recordingWriteFailure(int error) {
  switch (error) {
    case ENOSPC: return "disk full";
    case EDQUOT: return "disk quota full";
    case EFBIG: return "file too large";
    case EIO: return "input/output error";
    default: return "write error";
  }
}

// A sink appending lines to `file`, each written out as soon as it comes.
RecordingSink lineSink(std::shared_ptr<StreamedFile> file) {
  return [file](std::string_view line) -> std::string {
    std::string text(line);
    text += '\n';
    const int error = file->append(text);
    return error == 0 ? "" : recordingWriteFailure(error);
  };
}

std::shared_ptr<StreamedFile> createRecording(const std::string& path) {
  auto file = std::make_shared<StreamedFile>();
  const std::string problem = file->create(path);
  if (!problem.empty()) throw RunFailure(path + ": cannot create the recording (" + problem + ")");
  return file;
}

}  // namespace

RecordingSink recordingFileSink(const std::string& path) {
  std::shared_ptr<StreamedFile> file = createRecording(path);
  const std::string problem = file->publish();
  if (!problem.empty()) throw RunFailure(path + ": cannot create the recording (" + problem + ")");
  return lineSink(std::move(file));
}

SessionRecorder::SessionRecorder(const Simulator& sim, RecordingSink sink,
                                 std::function<void(const std::string&)> on_failure)
    : sim_(sim), sink_(std::move(sink)), on_failure_(std::move(on_failure)) {}

std::string writeRecordingHeader(const RecordingSink& sink, std::string_view program_version,
                                 std::string_view date) {
  for (const std::string& line : {"# " + std::string(program_version) + " recording",
                                  "# date: " + std::string(date)}) {
    const std::string reason = sink(line);
    if (!reason.empty()) return reason;
  }
  return "";
}

void SessionRecorder::sessionStarted() {
  started_ = true;
  write(recordingScenarioLine(scenario_));
}

void SessionRecorder::sessionEnded() { write(recordingEndLine(sim_.steps_completed)); }

void SessionRecorder::keyTaken(std::string_view key) {
  if (!started_) return;
  writeKey(keyScriptName(key));
}

void SessionRecorder::lineRead(std::string_view typed, std::string_view end_key) {
  if (!started_) {
    // The start-up prompt, asked again after a name that could not be
    // opened: the last answer is the one the session runs on (Esc there
    // ends the program before any session).
    scenario_ = std::string(typed);
    return;
  }
  for (const std::string& item : keyScriptItemsForText(typed)) writeKey(item);
  writeKey(keyScriptName(end_key));
}

void SessionRecorder::startFrom(std::string_view scenario, const std::vector<ScriptedKey>& keys_before) {
  scenario_ = std::string(scenario);
  started_ = true;
  write(recordingScenarioLine(scenario_));
  for (const ScriptedKey& key : keys_before) {
    const std::string item = keyScriptName(key.key);
    if (item.empty()) continue;
    keys_.push_back(std::to_string(key.step) + " " + item);
    write(keys_.back());
  }
}

void SessionRecorder::writeKey(const std::string& item) {
  if (item.empty()) return;  // nothing a script can name, nothing the program acts on
  keys_.push_back(std::to_string(sim_.steps_completed) + " " + item);
  write(keys_.back());
}

void SessionRecorder::rewind(size_t keys, const std::function<std::string()>& restart) {
  if (!started_ || keys >= keys_.size()) return;
  keys_.resize(keys);
  if (failed_) return;
  if (const std::string reason = restart(); !reason.empty()) {
    fail(reason);
    return;
  }
  write(recordingScenarioLine(scenario_));
  for (const std::string& line : keys_) write(line);
}

void SessionRecorder::write(const std::string& line) {
  if (failed_) return;
  const std::string reason = sink_(line);
  if (!reason.empty()) fail(reason);
}

void SessionRecorder::fail(const std::string& reason) {
  failed_ = true;
  if (on_failure_) on_failure_(reason);
}

std::string recordingDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[40] = "unknown";
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

RecordingSink openRecordingFile(const std::string& path, std::string_view program_version) {
  // The recording appears under its name once its opening lines are written.
  std::shared_ptr<StreamedFile> file = createRecording(path);
  RecordingSink sink = lineSink(file);
  std::string reason = writeRecordingHeader(sink, program_version, recordingDateNow());
  if (reason.empty()) reason = file->publish();
  if (!reason.empty()) {
    file->abandon();
    throw RunFailure(path + ": cannot write the recording (" + reason + ")");
  }
  return sink;
}

}  // namespace bathysim
