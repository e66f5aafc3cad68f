// HeadlessBackend: the terminal backend of the headless runner. Keys come
// from a script, each released once its step number has been reached, and
// the clock is virtual: with k steps completed it reads k x 0.25 s while
// keys for step k are still waiting, and (k + 1) x 0.25 s once none are, so
// every key scripted for step k is handled before step k + 1 runs.
//
//   keys        the script's, each once its step has been reached
//   clock       virtual: a quarter second a step
//   pacing      none (the fast run goes back to back)
//   title       none: the status and passing notes are dropped
//   screenshots none of its own (the runner writes --screenshot and --frames)
//   full screen none
// Uses the platform layer alone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys/key_script.h"

namespace bathysim {

class HeadlessBackend : public TerminalBackend {
 public:
  // `steps_completed` is the simulator's step counter (or handed over
  // later through followSteps, before the first key is polled).
  explicit HeadlessBackend(std::vector<ScriptedKey> keys, const int64_t* steps_completed = nullptr);

  void followSteps(const int64_t* steps_completed) override { steps_completed_ = steps_completed; }
  std::string pollKey() override;
  // The next key of the script whatever its step; when the script has run
  // out the run ends (throws InputEnded), as if all its steps had completed.
  std::string waitKey() override;
  double clockSeconds() override;

  // Puts keys before the rest of the script (the answer to the start-up prompt).
  void typeFirst(const std::vector<std::string>& keys);

 private:
  std::deque<ScriptedKey> keys_;
  const int64_t* steps_completed_;
};

}  // namespace bathysim
