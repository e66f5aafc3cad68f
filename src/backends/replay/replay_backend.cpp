// Playing a recording in a live window, and handing over to the operator.
#include "backends/replay/replay_backend.h"

namespace bathysim {

ReplayBackend::ReplayBackend(TerminalBackend& live, std::vector<ScriptedKey> keys,
                             const int64_t* steps_completed, int64_t end_steps, double speed)
    : live_(live),
      keys_(keys.begin(), keys.end()),
      steps_completed_(steps_completed),
      end_steps_(end_steps),
      step_interval_(0.25 / speed) {
  live_.setStatus("replay");
}

void ReplayBackend::typeFirst(const std::vector<std::string>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) keys_.push_front({0, *it});
}

void ReplayBackend::handOver(std::string_view why) {
  replaying_ = false;
  keys_.clear();
  live_.setStatus(status_);
  live_.notify(why);
}

void ReplayBackend::checkEnd() {
  if (!replaying_) return;
  if (keys_.empty() && *steps_completed_ >= end_steps_) handOver("end of the replay");
}

std::string ReplayBackend::pollKey() {
  if (!replaying_) return live_.pollKey();
  // The operator's key takes over; it only ends the replay.
  if (!live_.pollKey().empty()) {
    handOver("taken over");
    return "";
  }
  checkEnd();
  if (!replaying_ || !keyDue()) return "";
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

std::string ReplayBackend::waitKey() {
  // In a pause or at a prompt the recording's next key comes at once,
  // whatever its step, as in the headless runner.
  if (replaying_ && !live_.pollKey().empty()) handOver("taken over");
  if (replaying_ && !keys_.empty()) {
    std::string key = std::move(keys_.front().key);
    keys_.pop_front();
    return key;
  }
  if (replaying_) handOver("end of the replay");
  return live_.waitKey();
}

double ReplayBackend::nextStepAt() {
  const double now = live_.steadySeconds();
  if (*steps_completed_ != step_seen_) {
    step_seen_ = *steps_completed_;
    step_seen_at_ = now;
  }
  return step_seen_at_ + step_interval_;
}

double ReplayBackend::clockSeconds() {
  if (!replaying_) return live_.clockSeconds();
  // The headless runner's clock, paced: with k steps completed it reads k
  // quarter seconds while keys for step k wait and k + 1 once none do, so
  // the gate decides as in the runner and every key lands before the same
  // step as in the session recorded. Until the next step is due it repeats
  // its last reading, which the gate has seen already.
  const int64_t k = *steps_completed_;
  const bool key_due = keyDue();
  if (key_due || live_.steadySeconds() >= nextStepAt()) {
    last_reading_ = static_cast<double>(key_due ? k : k + 1) * 0.25;
  }
  return last_reading_;
}

void ReplayBackend::idle() {
  if (!replaying_) {
    live_.idle();
    return;
  }
  if (keyDue()) return;
  live_.waitUntil(nextStepAt());
}

void ReplayBackend::waitUntil(double deadline) { live_.waitUntil(deadline); }

void ReplayBackend::setStatus(std::string_view text) {
  status_ = std::string(text);
  if (!replaying_) {
    live_.setStatus(text);
    return;
  }
  live_.setStatus(text.empty() ? std::string("replay") : "replay, " + status_);
}

}  // namespace bathysim
