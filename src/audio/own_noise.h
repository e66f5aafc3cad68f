// The vehicle's own noise on the passive sonar: the set's faint hiss, flow
// noise growing with speed, surface noise growing with the sea state and
// fading with depth (the terms that set the waterfall's noise dots), and
// the whine of each pod with its drive level.
#pragma once

#include <span>

#include "audio/oscillator.h"
#include "audio/sound_noise.h"
#include "state/sim_state.h"

namespace bathysim {

// The waterfall's own-noise terms, in noise dots per row.
struct OwnNoiseTerms {
  double flow = 0;     // speed x 10
  double surface = 0;  // sea state x 25 / (depth / 10, at least 1)
};
OwnNoiseTerms ownNoiseTerms(const SimState& state);

class OwnNoise {
 public:
  void add(const SimState& state, SoundNoise& noise, std::span<double> mix);

 private:
  LowPass hiss_, flow_, surface_low_, surface_high_;
  Oscillator swell_;
  Oscillator pod_[3], pod_harmonic_[3];
};

}  // namespace bathysim
