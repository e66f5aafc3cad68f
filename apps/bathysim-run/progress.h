// Progress of a long headless run, for a person watching a terminal: steps
// done, steps per second and the time left, on one line that is rewritten
// in place. Nothing is shown during the first second, so short runs stay
// silent; the caller shows it only when standard error is a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace bathysim {

class RunProgress {
 public:
  explicit RunProgress(int64_t total_steps) : total_(total_steps) {}

  // Called after each step with the wall-clock seconds since the run
  // started; the text to write to the terminal now ("" most of the time).
  std::string update(int64_t steps_done, double seconds);
  // The text that ends the display when the run is over ("" if none shown).
  std::string finish() const;

  // The line itself, as shown after `steps_done` steps in `seconds`.
  static std::string line(int64_t steps_done, int64_t total_steps, double seconds);

 private:
  int64_t total_;
  double next_show_ = 1.0;  // seconds: the first line after one second
  bool shown_ = false;
};

}  // namespace bathysim
