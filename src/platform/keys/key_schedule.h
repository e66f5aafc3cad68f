// KeySchedule: keys at steps, the one keyboard of every run that is not a
// person's: a key script, a recording, the library's presses, the answer
// typed at the start-up prompt. Each key is handled once its step has been
// reached; a wait for a key (a prompt, a pause) takes the next one whatever
// its step.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.h"

namespace bathysim {

class KeySchedule {
 public:
  KeySchedule() = default;
  explicit KeySchedule(std::vector<ScriptedKey> keys) { add(std::move(keys)); }

  // Keys at their own steps, after those already held.
  void add(std::vector<ScriptedKey> keys);
  // Keys before all others (the answer to the start-up prompt).
  void typeFirst(const std::vector<std::string>& keys);
  // A key to handle at step `now`: after every key already due then, before
  // those of later steps.
  void press(std::string key, int64_t now);

  // Whether a key is due with `steps` steps completed.
  bool due(int64_t steps) const { return !keys_.empty() && keys_.front().step <= steps; }
  // The first key if due, else nothing.
  std::optional<std::string> takeDue(int64_t steps);
  // The next key whatever its step, or nothing when none is left.
  std::optional<std::string> takeNext();

  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }

 private:
  std::deque<ScriptedKey> keys_;
};

}  // namespace bathysim
