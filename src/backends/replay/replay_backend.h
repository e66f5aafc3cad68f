// ReplayBackend: plays a recorded session on top of a live backend (the
// window or the page). Keys come from the recording, each once its step
// has been reached, and steps follow each other every quarter second
// divided by the speed; the live backend shows the frame. The first key
// the operator presses ends the replay and hands the vehicle over from
// exactly that state (the key itself does nothing else); so does the end
// of the recording. From then on everything is the live backend's.
//
//   keys        the recording's, each once its step has been reached; the
//               operator's first key takes over
//   clock       the runner's virtual clock, a step every quarter second
//               divided by the speed
//   pacing      the live backend's
//   title       "replay", then the live backend's status
//   screenshots, full screen: the live backend's
// Uses the platform layer alone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/keys/key_script.h"

namespace bathysim {

class ReplayBackend : public TerminalBackend {
 public:
  // `steps_completed` is the simulator's step counter; the replay ends once
  // the keys have run out and `end_steps` steps have completed.
  ReplayBackend(TerminalBackend& live, std::vector<ScriptedKey> keys, const int64_t* steps_completed,
                int64_t end_steps, double speed);

  void attach(const FrameBuffer& frame) override { live_.attach(frame); }
  void followSteps(const int64_t* steps_completed) override {
    steps_completed_ = steps_completed;
    live_.followSteps(steps_completed);
  }
  std::string pollKey() override;
  std::string waitKey() override;
  double clockSeconds() override;
  void idle() override;
  double steadySeconds() override { return live_.steadySeconds(); }
  void waitUntil(double deadline) override;
  void setStatus(std::string_view text) override;
  void notify(std::string_view text) override { live_.notify(text); }

  // Puts keys before the rest of the recording (the answer to the start-up prompt).
  void typeFirst(const std::vector<std::string>& keys);

  bool replaying() const { return replaying_; }

 private:
  // Ends the replay when the operator pressed a key or the recording is done.
  void checkEnd();
  void handOver(std::string_view why);
  bool keyDue() const { return !keys_.empty() && keys_.front().step <= *steps_completed_; }
  // When the step after the current one is due, in steady seconds.
  double nextStepAt();

  TerminalBackend& live_;
  std::deque<ScriptedKey> keys_;
  const int64_t* steps_completed_;
  int64_t end_steps_;
  double step_interval_;
  bool replaying_ = true;
  std::string status_;
  double last_reading_ = 0;  // the clock's last reading (start-up's tick is 0)
  int64_t step_seen_ = -1;
  double step_seen_at_ = 0;
};

}  // namespace bathysim
