// SessionRecorder: writes a session as a key script while it runs, every
// key with the steps completed when the program took it, so that the
// headless runner can play the session back step for step.
//
//   # bathysim 0.1 recording
//   # date: 2026-12-31 09:55:12 UTC
//   # scenario: trench
//   0 F1
//   12 "mysave"
//   12 Enter
//   # end after 400 steps
//
// The answer at the start-up prompt becomes the "# scenario:" line; a line
// read later (the save prompt) is written as typed, then its ending key.
// Each line goes out as soon as it is known, so a session that is killed
// leaves a valid recording of everything up to its last key. When a line
// cannot be written the recording stops, the failure is reported once and
// the session goes on. The key lines are kept, so that a session put back
// to an earlier moment records on from there (rewind), and a recording may
// begin in the middle of a run with the keys taken before it (startFrom).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_listener.h"
#include "platform/keys/key_script.h"
#include "state/simulator.h"

namespace bathysim {

// Where recorded lines go: writes one line (without its line end) and returns
// "" or a short reason why it could not ("disk full").
using RecordingSink = std::function<std::string(std::string_view line)>;

// A sink appending to a new file at `path` (replacing any file or link of
// that name), each line written out at once; throws RunFailure when the file
// cannot be created.
RecordingSink recordingFileSink(const std::string& path);

class SessionRecorder : public KeyListener {
 public:
  // `on_failure` is handed the reason of the first line that could not be
  // written; nothing is written after it.
  SessionRecorder(const Simulator& sim, RecordingSink sink,
                  std::function<void(const std::string& reason)> on_failure = {});

  // Start-up is done: the last line read so far was the scenario's name.
  void sessionStarted();
  // The session ended normally after the steps completed so far.
  void sessionEnded();

  // Start-up was done elsewhere (a replay taken over): the recording opens
  // with the scenario line of `scenario` and `keys_before` at their steps.
  void startFrom(std::string_view scenario, const std::vector<ScriptedKey>& keys_before);

  void keyTaken(std::string_view key) override;
  void lineRead(std::string_view typed, std::string_view end_key) override;

  // The key lines written so far.
  size_t keysWritten() const { return keys_.size(); }
  // Back to the moment `keys` key lines had been written: when that is
  // fewer than now, `restart` makes the sink begin again ("" or the reason
  // it cannot) and the recording is written anew from its scenario line.
  void rewind(size_t keys, const std::function<std::string()>& restart);

  bool failed() const { return failed_; }

 private:
  void write(const std::string& line);
  void writeKey(const std::string& item);

  const Simulator& sim_;
  RecordingSink sink_;
  std::function<void(const std::string&)> on_failure_;
  void fail(const std::string& reason);

  bool started_ = false;
  bool failed_ = false;
  std::string scenario_;
  std::vector<std::string> keys_;
};

// Writes the opening lines of a recording: the program and its version, the
// date. Returns "" or the reason they could not be written.
std::string writeRecordingHeader(const RecordingSink& sink, std::string_view program_version,
                                 std::string_view date);

// The date and time now, for a recording's date line ("2026-12-31 09:55:12 UTC").
std::string recordingDateNow();

// A new recording at `path` with its opening lines written (dated now); it
// takes the name only once they are. Throws RunFailure naming the file when
// it cannot be created or written.
RecordingSink openRecordingFile(const std::string& path, std::string_view program_version);

}  // namespace bathysim
