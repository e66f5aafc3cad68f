// Keys at steps.
#include "platform/keys/key_schedule.h"

#include <algorithm>

namespace bathysim {

void KeySchedule::add(std::vector<ScriptedKey> keys) {
  for (ScriptedKey& key : keys) keys_.push_back(std::move(key));
}

void KeySchedule::typeFirst(const std::vector<std::string>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) keys_.push_front({0, *it});
}

void KeySchedule::press(std::string key, int64_t now) {
  auto later = std::find_if(keys_.begin(), keys_.end(), [now](const ScriptedKey& k) { return k.step > now; });
  keys_.insert(later, ScriptedKey{now, std::move(key)});
}

std::optional<std::string> KeySchedule::takeDue(int64_t steps) {
  if (!due(steps)) return std::nullopt;
  return takeNext();
}

std::optional<std::string> KeySchedule::takeNext() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

}  // namespace bathysim
