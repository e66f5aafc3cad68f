// The headless runner's scripted keyboard and virtual clock.
#include "backends/headless/headless_backend.h"

#include "platform/device_failure.h"

namespace bathysim {

HeadlessBackend::HeadlessBackend(std::vector<ScriptedKey> keys, const int64_t* steps_completed)
    : keys_(keys.begin(), keys.end()), steps_completed_(steps_completed) {}

std::string HeadlessBackend::pollKey() {
  if (keys_.empty() || keys_.front().step > *steps_completed_) return "";
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

std::string HeadlessBackend::waitKey() {
  if (keys_.empty()) throw InputEnded{};
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

double HeadlessBackend::clockSeconds() {
  const int64_t k = *steps_completed_;
  const bool keys_waiting = !keys_.empty() && keys_.front().step <= k;
  return static_cast<double>(keys_waiting ? k : k + 1) * 0.25;
}

void HeadlessBackend::typeFirst(const std::vector<std::string>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) keys_.push_front({0, *it});
}

}  // namespace bathysim
