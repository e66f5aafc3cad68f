// Keys at steps.
#include "platform/keys/key_schedule.h"

#include <algorithm>
#include <iterator>

namespace bathysim {

void KeySchedule::add(std::vector<ScriptedKey> keys) {
  for (ScriptedKey& key : keys) keys_.push_back(std::move(key));
}

void KeySchedule::typeFirst(const std::vector<std::string>& keys) {
  std::vector<ScriptedKey> first;
  for (const std::string& key : keys) first.push_back({0, key});
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(first_), std::make_move_iterator(first.begin()),
               std::make_move_iterator(first.end()));
}

void KeySchedule::press(std::string key, int64_t now) {
  auto later = std::find_if(keys_.begin() + static_cast<std::ptrdiff_t>(first_), keys_.end(),
                            [now](const ScriptedKey& k) { return k.step > now; });
  if (first_ > 0 && later == keys_.begin() + static_cast<std::ptrdiff_t>(first_)) {
    keys_[--first_] = ScriptedKey{now, std::move(key)};  // into a taken key's room
    return;
  }
  keys_.insert(later, ScriptedKey{now, std::move(key)});
}

std::optional<std::string> KeySchedule::takeDue(int64_t steps) {
  if (!due(steps)) return std::nullopt;
  return takeNext();
}

std::optional<std::string> KeySchedule::takeNext() {
  if (empty()) return std::nullopt;
  std::string key = std::move(keys_[first_++].key);
  if (empty()) {
    clear();  // the room is kept for the next keys
  } else if (first_ >= 64 && first_ * 2 >= keys_.size()) {
    // The keys taken give their room to those left, so that a long run of
    // presses ahead of a later scripted key holds no more than twice those left.
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
  return key;
}

}  // namespace bathysim
