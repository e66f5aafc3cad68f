// --audio FILE.wav: the run's sound in mission time, a quarter second for
// every step, gathered after each step and written when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/step_sound.h"
#include "state/sim_state.h"

namespace bathysim {

class SoundFile {
 public:
  // No sound is made for an empty path. Throws RunFailure, before the run,
  // for a run of more steps than a WAV file holds (about 37 hours).
  SoundFile(std::string path, int64_t steps);
  void addStep(const SimState& state);
  // Throws RunFailure when the file cannot be written.
  void write() const;

 private:
  std::string path_;
  StepSound sound_;
  std::vector<int16_t> samples_;
};

}  // namespace bathysim
