// The progress line of a long headless run.
#include "progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bathysim {

namespace {

// "42 s", "3 min 05 s", "2 h 07 min".
std::string duration(double seconds) {
  const long long s = std::llround(std::max(seconds, 0.0));
  char text[40];
  if (s < 60) std::snprintf(text, sizeof text, "%lld s", s);
  else if (s < 3600) std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
  else std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, s / 60 % 60);
  return text;
}

}  // namespace

std::string RunProgress::line(int64_t steps_done, int64_t total_steps, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(steps_done) / seconds : 0.0;
  char text[120];
  std::snprintf(text, sizeof text, "step %lld of %lld, %.0f steps/s", static_cast<long long>(steps_done),
                static_cast<long long>(total_steps), rate);
  std::string out = text;
  if (rate > 0 && total_steps >= steps_done) {
    out += ", " + duration(static_cast<double>(total_steps - steps_done) / rate) + " left";
  }
  return out;
}

std::string RunProgress::update(int64_t steps_done, double seconds) {
  if (seconds < next_show_) return "";
  next_show_ = seconds + 0.2;
  shown_ = true;
  // Back to the start of the line, the new text, and the rest of the old one cleared.
  return "\r" + line(steps_done, total_, seconds) + "\x1b[K";
}

std::string RunProgress::finish() const { return shown_ ? "\r\x1b[K" : ""; }

}  // namespace bathysim
