// StepSound: the sound of the simulation, a step at a time. After each step
// it reads the state record (never writing it) and makes that step's
// quarter second: the passive sonar steered to the bearing cursor with the
// vehicle's own noise, the active sonar's ping and echoes, and the hull's
// thumps, creaks, alarm and pumps. Silent during a fast run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "audio/active_voices.h"
#include "audio/contact_voices.h"
#include "audio/heard_contacts.h"
#include "audio/hull_voices.h"
#include "audio/own_noise.h"
#include "audio/sound_format.h"
#include "audio/sound_noise.h"
#include "state/sim_state.h"

namespace bathysim {

using StepSamples = std::array<int16_t, kStepSamples>;

class StepSound {
 public:
  StepSound();
  ~StepSound();
  // A copy goes on exactly as the original would: the voices' phases, the
  // noise and what was heard are copied.
  StepSound(const StepSound& other);
  StepSound& operator=(const StepSound& other);

  // The sound of the step that has just left `state` as it is.
  const StepSamples& afterStep(const SimState& state);

 private:
  bool seeded_ = false;
  SoundNoise noise_;
  std::unique_ptr<SimState> scratch_;
  HeardContacts heard_{};
  ContactVoices contacts_;
  OwnNoise own_noise_;
  ActiveVoices active_;
  HullVoices hull_;
  std::array<double, kStepSamples> mix_{};
  StepSamples samples_{};
};

// The mix, in full scale units, limited softly to less than full scale and
// rounded to 16 bits.
void limitAndRound(std::span<const double> mix, std::span<int16_t> samples);

}  // namespace bathysim
