// The session on its fiber: the hooks tell the LiveSession where the run
// stands; the backend's pauses and the last hook hand control back.
#include "api/live_session.h"

#include <cfenv>
#include <exception>
#include <limits>
#include <utility>

#include "platform/device_failure.h"
#include "session/run_session.h"

namespace bathysim {

LiveSession::LiveSession(LiveOptions options)
    : fiber_([this, o = std::move(options)]() mutable { body(std::move(o)); }),
      backend_(std::vector<ScriptedKey>{}, [this](LiveBackend::Pause why) { pause(why); }) {
  fiber_.resume();
}

LiveSession::~LiveSession() {
  if (!fiber_.finished()) {
    close();
    finishing_ = true;
    fiber_.resume();
  }
}

void LiveSession::body(LiveOptions options) {
  // The run's arithmetic is the programs': the default rounding and no
  // flush of subnormals, whatever the caller's thread had set (the fiber
  // keeps its own floating-point controls across the switches).
  std::fesetenv(FE_DFL_ENV);
  backend_.schedule(std::move(options.scheduled_keys));
  backend_.typeFirst(promptAnswer(options.scenario));
  SessionOptions session(std::move(options.files));
  // A trace or recording that cannot be written stops (the session removes
  // a stopped trace); the call during which it stopped says so.
  const auto outputFailed = [this](const std::string& path, const char* what, const std::string& reason) {
    if (!output_failure_.empty()) return;
    output_failure_ = path + ": cannot write " + what + " (" + reason + ") after step " + std::to_string(steps());
  };
  session.on_trace_failure = [outputFailed, path = options.trace_file](const std::string& reason) {
    outputFailed(path, "the trace", reason);
  };
  session.on_recording_failure = [outputFailed, path = options.record_file](const std::string& reason) {
    outputFailed(path, "the recording", reason);
  };
  session.trace_file = std::move(options.trace_file);
  session.record_file = std::move(options.record_file);
  session.on_ready = [this](Simulator& sim) { sim_ = &sim; };
  session.after_start = [this](const Simulator&) { started_ = true; };
  session.after_step = [this](const Simulator& sim) {
    last_steps_ = sim.steps_completed;  // the Simulator is gone once runSession returns
    if (each_step_) each_step_(sim);
  };
  session.after_run = [this](const Simulator& sim) {
    last_steps_ = sim.steps_completed;
    exit_status_ = 0;
    outcome_ = Outcome::kEnded;
    parked_ = true;
    while (!finishing_) fiber_.suspend();
  };
  try {
    exit_status_ = runSession(backend_, std::move(session));
  } catch (const RunFailure& failure) {
    message_ = failure.what();
    failure_ = sim_ == nullptr ? Failure::kFiles : started_ ? Failure::kRun : Failure::kScenario;
  } catch (const std::exception& error) {
    message_ = error.what();
    failure_ = Failure::kRun;
  } catch (...) {
    message_ = "the run failed";
    failure_ = Failure::kRun;
  }
  sim_ = nullptr;
  if (failure_ != Failure::kNone) outcome_ = Outcome::kFailed;
}

void LiveSession::pause(LiveBackend::Pause why) {
  outcome_ = why == LiveBackend::Pause::kStepsDone ? Outcome::kStepsDone : Outcome::kWaiting;
  fiber_.suspend();
}

LiveSession::Outcome LiveSession::step(int64_t steps, std::function<void(const Simulator&)> each_step) {
  if (parked_ || fiber_.finished()) return outcome_;
  // A count up to INT64_MAX runs on until the run ends or waits.
  const int64_t now = this->steps();
  backend_.runUntil(steps > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max()
                                                                     : now + steps);
  each_step_ = std::move(each_step);
  fiber_.resume();
  each_step_ = nullptr;
  return outcome_;
}

void LiveSession::close() {
  if (closed_) return;
  closed_ = true;
  if (parked_ || fiber_.finished()) return;
  backend_.close();
  fiber_.resume();
}

}  // namespace bathysim
