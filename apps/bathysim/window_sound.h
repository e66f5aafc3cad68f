// The window's sound: each step's sound made from the state record and
// queued on the audio device, unless --mute. Only read by the step hook; a
// fast run's steps, and those a replay runs through at once, are muted and
// queue nothing. The device opens while the window shows its prompt; steps
// taken before it is ready are not heard (none waits for it).
#pragma once

#include <memory>

#include "audio/sound_format.h"
#include "audio/step_sound.h"
#include "backends/sdl/sdl_audio.h"
#include "state/sim_state.h"

namespace bathysim {

class WindowSound {
 public:
  WindowSound(bool mute, int volume) {
    if (mute || volume == 0) return;
    audio_ = std::make_unique<SdlAudio>(kSampleRate, volume);
  }
  // `heard`: the step is played (not one a replay runs through at once).
  void afterStep(const SimState& state, bool heard = true) {
    if (!audio_) return;
    if (audio_->opened() && !audio_->playing()) {
      audio_.reset();
      return;
    }
    const StepSamples& samples = sound_.afterStep(state);
    if (state.fast_run == 1 || !heard) return;
    // Until the device is ready the step's sound is dropped by the queue.
    // The step's sound starts behind at most kMostQueuedAhead samples and
    // the device's buffer.
    audio_->queue(samples, kMostQueuedAhead);
  }
  void close() {
    if (audio_) audio_->close();
  }

 private:
  StepSound sound_;
  std::unique_ptr<SdlAudio> audio_;
};

}  // namespace bathysim
