// The page's sound. In real time: while the page's sound is on (its switch
// on and started by a key or click, web/page/sound.js), each step's sound is
// made from the state record and handed to the page's Web Audio; a fast
// run's steps hand over nothing, and a pause has no steps. With the sound
// off nothing is made. On the virtual clock: every step's sound gathered,
// as bathysim-run --audio does, and handed to the page as a WAV file.
#pragma once

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_format.h"
#include "audio/step_sound.h"
#include "platform/audio/wav_writer.h"
#include "state/sim_state.h"

namespace bathysim {

EM_JS(void, page_sound_step, (const int16_t* samples, int count), {
  if (Module.bathysimSoundStep) Module.bathysimSoundStep(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});

EM_JS(void, page_sound_file, (const char* bytes, size_t length), {
  window.bathysimAudio = HEAPU8.slice(bytes, bytes + length);
});

// Real time: switched on and off by the page.
class PageSound {
 public:
  // A sound switched on afresh starts from the next step, as if the dive
  // began there (the hull's sounds wait for a change they see).
  void switchTo(bool on) {
    if (on && !sound_) sound_ = std::make_unique<StepSound>();
    if (!on) sound_.reset();
  }
  void afterStep(const SimState& state) {
    if (!sound_) return;
    const StepSamples& samples = sound_->afterStep(state);
    if (state.fast_run == 1) return;
    page_sound_step(samples.data(), static_cast<int>(samples.size()));
  }

 private:
  std::unique_ptr<StepSound> sound_;
};

// The virtual clock's sound, a quarter second a step.
class PageSoundFile {
 public:
  explicit PageSoundFile(bool wanted) : wanted_(wanted) {}
  void afterStep(const SimState& state) {
    if (!wanted_) return;
    const StepSamples& step = sound_.afterStep(state);
    samples_.insert(samples_.end(), step.begin(), step.end());
  }
  void handOver() const {
    if (!wanted_) return;
    const std::string bytes = wavBytes(samples_, kSampleRate);
    page_sound_file(bytes.data(), bytes.size());
  }

 private:
  bool wanted_;
  StepSound sound_;
  std::vector<int16_t> samples_;
};

}  // namespace bathysim
