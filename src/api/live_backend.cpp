// The library's keyboard and virtual clock.
#include "api/live_backend.h"

#include <algorithm>

#include "platform/device_failure.h"

namespace bathysim {

LiveBackend::LiveBackend(std::vector<ScriptedKey> scheduled, std::function<void(Pause)> pause)
    : keys_(scheduled.begin(), scheduled.end()), pause_(std::move(pause)) {}

bool LiveBackend::keysDue() const { return !keys_.empty() && keys_.front().step <= steps(); }

std::string LiveBackend::pollKey() {
  for (;;) {
    if (closing_) throw InputEnded{};
    if (keysDue()) {
      std::string key = std::move(keys_.front().key);
      keys_.pop_front();
      return key;
    }
    if (steps() < target_) return "";
    pause_(Pause::kStepsDone);
  }
}

std::string LiveBackend::waitKey() {
  for (;;) {
    if (closing_) throw InputEnded{};
    if (!keys_.empty()) {
      std::string key = std::move(keys_.front().key);
      keys_.pop_front();
      return key;
    }
    pause_(Pause::kWaitingForKey);
  }
}

double LiveBackend::clockSeconds() {
  const int64_t k = steps();
  // With the steps asked for done, the quarter second does not turn: the
  // keys handled then wait for the next step asked for.
  const bool hold = keysDue() || k >= target_;
  return static_cast<double>(hold ? k : k + 1) * 0.25;
}

void LiveBackend::typeFirst(const std::vector<std::string>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) keys_.push_front({0, *it});
}

void LiveBackend::schedule(std::vector<ScriptedKey> keys) {
  for (ScriptedKey& key : keys) keys_.push_back(std::move(key));
}

void LiveBackend::press(std::string key) {
  // After every key already due, before those of later steps.
  const int64_t now = steps();
  auto later = std::find_if(keys_.begin(), keys_.end(),
                            [now](const ScriptedKey& k) { return k.step > now; });
  keys_.insert(later, ScriptedKey{now, std::move(key)});
}

}  // namespace bathysim
