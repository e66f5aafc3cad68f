// LiveSession: one run of the simulator driven by its caller, the object
// behind the C API's handle. runSession runs on a fiber with a LiveBackend;
// each call resumes it until the steps asked for are done, the program
// waits for a key or the run ends. When the run ends the fiber stays parked
// in the session's last hook, so the state record and the frame live on
// until the LiveSession is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/fiber.h"
#include "api/live_backend.h"
#include "platform/files/file_store.h"
#include "platform/keys/key_script.h"
#include "state/simulator.h"

namespace bathysim {

struct LiveOptions {
  FileStore files;
  std::string scenario;
  std::string trace_file;
  std::string record_file;
  // The keys of a recording played, at their steps.
  std::vector<ScriptedKey> scheduled_keys;
};

class LiveSession {
 public:
  enum class Outcome { kStepsDone, kWaiting, kEnded, kFailed };
  enum class Failure { kNone, kFiles, kScenario, kRun };

  // Runs start-up; check outcome() (kFailed: failure() and message()).
  explicit LiveSession(LiveOptions options);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  void press(std::string key) { backend_.press(std::move(key)); }
  // Runs `steps` more steps (0: the pressed keys alone). `each_step`, if
  // set, is called right after every step, as the trace sees the state.
  Outcome step(int64_t steps, std::function<void(const Simulator&)> each_step = {});
  // Ends the run as the end of all input does; files are closed.
  void close();

  Outcome outcome() const { return outcome_; }
  Failure failure() const { return failure_; }
  const std::string& message() const { return message_; }
  bool closed() const { return closed_; }
  int exitStatus() const { return exit_status_; }
  int64_t steps() const { return sim_ != nullptr ? sim_->steps_completed : last_steps_; }
  // What stopped the trace or the recording since the last call ("" when
  // nothing did); the run goes on without it.
  std::string takeOutputFailure() { return std::exchange(output_failure_, std::string()); }
  // The live simulator; null after a failed run.
  const Simulator* simulator() const { return sim_; }
  Simulator* simulator() { return sim_; }

 private:
  void body(LiveOptions options);
  void pause(LiveBackend::Pause why);

  Fiber fiber_;
  LiveBackend backend_;
  Simulator* sim_ = nullptr;
  std::function<void(const Simulator&)> each_step_;
  Outcome outcome_ = Outcome::kStepsDone;
  Failure failure_ = Failure::kNone;
  std::string message_;
  std::string output_failure_;
  bool started_ = false;
  bool closed_ = false;
  bool parked_ = false;     // in the last hook, the run over
  bool finishing_ = false;  // let the parked run return
  int exit_status_ = -1;
  int64_t last_steps_ = 0;
};

}  // namespace bathysim
