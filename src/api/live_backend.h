// LiveBackend: the headless runner's keyboard and virtual clock, fed while
// the run goes on. Keys come at their steps as in a key script (a
// recording played), and keys the caller presses join them at the present
// step. With k steps completed the clock reads k x 0.25 s while keys for
// step k are waiting, else (k + 1) x 0.25 s, as the headless backend's.
//
// Where the headless backend ends the run, this one hands control back to
// its owner through `pause` and carries on when resumed:
//   - the main cycle polls with the steps asked for all done and no key
//     waiting (the panel is refreshed: the frame is what the runner's
//     screenshot shows after as many steps);
//   - the program waits for a key (a prompt, a pause) and none is there.
// Once `close()` is asked for, the next poll or wait ends the run as the
// end of all input does (InputEnded).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys/key_script.h"

namespace bathysim {

class LiveBackend : public TerminalBackend {
 public:
  enum class Pause { kStepsDone, kWaitingForKey };

  LiveBackend(std::vector<ScriptedKey> scheduled, std::function<void(Pause)> pause);

  void followSteps(const int64_t* steps_completed) override { steps_completed_ = steps_completed; }
  std::string pollKey() override;
  std::string waitKey() override;
  double clockSeconds() override;

  // Keys at their own steps, after those already held.
  void schedule(std::vector<ScriptedKey> keys);
  // Puts keys before all others (the answer to the start-up prompt).
  void typeFirst(const std::vector<std::string>& keys);
  // A key to handle before the next step, after those already due.
  void press(std::string key);
  // Run until this many steps have completed, in all.
  void runUntil(int64_t steps) { target_ = steps; }
  void close() { closing_ = true; }

  bool keysDue() const;

 private:
  int64_t steps() const { return steps_completed_ != nullptr ? *steps_completed_ : 0; }

  std::deque<ScriptedKey> keys_;
  std::function<void(Pause)> pause_;
  const int64_t* steps_completed_ = nullptr;
  int64_t target_ = 0;
  bool closing_ = false;
};

}  // namespace bathysim
