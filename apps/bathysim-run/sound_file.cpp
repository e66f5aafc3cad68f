// The runner's WAV file of the run's sound.
#include "sound_file.h"

#include "audio/sound_format.h"
#include "platform/audio/wav_writer.h"
#include "platform/device_failure.h"

namespace bathysim {

SoundFile::SoundFile(std::string path, int64_t steps) : path_(std::move(path)), file_(kSampleRate) {
  constexpr int64_t kMostSteps = static_cast<int64_t>(kMostWavSamples / kStepSamples);
  if (!path_.empty() && steps > kMostSteps) {
    throw RunFailure(path_ + ": a WAV file holds at most " + std::to_string(kMostSteps) +
                     " steps of sound; this run has " + std::to_string(steps));
  }
}

void SoundFile::addStep(const SimState& state) {
  if (path_.empty()) return;
  if (!started_) {
    started_ = true;
    file_.create(path_);
  }
  // A failure is kept by the file and said when the run ends.
  file_.add(sound_.afterStep(state));
}

void SoundFile::write() {
  if (path_.empty()) return;
  if (!started_) {
    started_ = true;
    file_.create(path_);
  }
  const std::string problem = file_.finish();
  if (!problem.empty()) throw RunFailure(path_ + ": cannot write the sound (" + problem + ")");
}

}  // namespace bathysim
