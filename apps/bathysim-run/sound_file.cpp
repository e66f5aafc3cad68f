// The runner's WAV file of the run's sound.
#include "sound_file.h"

#include "audio/sound_format.h"
#include "platform/audio/wav_writer.h"
#include "platform/device_failure.h"

namespace bathysim {

void SoundFile::addStep(const SimState& state) {
  if (path_.empty()) return;
  const StepSamples& step = sound_.afterStep(state);
  samples_.insert(samples_.end(), step.begin(), step.end());
}

void SoundFile::write() const {
  if (path_.empty()) return;
  const std::string problem = writeWav(path_, samples_, kSampleRate);
  if (!problem.empty()) throw RunFailure(path_ + ": cannot write the sound (" + problem + ")");
}

}  // namespace bathysim
