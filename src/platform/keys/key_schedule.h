// KeySchedule: keys at steps, the one keyboard of every run that is not a
// person's: a key script, a recording, the library's presses, the answer
// typed at the start-up prompt. Each key is handled once its step has been
// reached; a wait for a key (a prompt, a pause) takes the next one whatever
// its step. The keys are held in one array taken from the front by an
// index, so taking a key frees nothing: a simulator stepped on another
// thread than the one that pressed its keys never hands memory back to that
// thread's heap, whose lock would put the stepping thread to sleep.
#pragma once

#include <cstddef>
#include <cstdint>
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
  bool due(int64_t steps) const { return !empty() && keys_[first_].step <= steps; }
  // The first key if due, else nothing.
  std::optional<std::string> takeDue(int64_t steps);
  // The next key whatever its step, or nothing when none is left.
  std::optional<std::string> takeNext();

  bool empty() const { return first_ == keys_.size(); }
  size_t size() const { return keys_.size() - first_; }
  void clear() {
    keys_.clear();
    first_ = 0;
  }

 private:
  // The keys from keys_[first_] on are still to come; those before it were taken.
  std::vector<ScriptedKey> keys_;
  size_t first_ = 0;
};

}  // namespace bathysim
