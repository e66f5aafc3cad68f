// --audio FILE.wav: the run's sound in mission time, a quarter second for
// every step, made after each step and written into the file as it comes.
// The file takes its name at the first step and is a whole WAV file of the
// steps written so far at every moment (platform/audio/wav_file.h), so a
// run stopped by a signal keeps its sound as the trace keeps its lines.
#pragma once

#include <cstdint>
#include <string>

#include "audio/step_sound.h"
#include "platform/audio/wav_file.h"
#include "state/sim_state.h"

namespace bathysim {

class SoundFile {
 public:
  // No sound is made for an empty path. Throws RunFailure, before the run,
  // for a run of more steps than a WAV file holds (about 37 hours).
  SoundFile(std::string path, int64_t steps);
  // The file is started at the first step, once the run's outputs have
  // been checked.
  void addStep(const SimState& state);
  // Throws RunFailure when the file cannot be written.
  void write();

 private:
  std::string path_;
  StepSound sound_;
  WavFile file_;
  bool started_ = false;
};

}  // namespace bathysim
