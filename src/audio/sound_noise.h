// The sound's own noise generator and the simple filters its voices are made
// of. The generator is seeded from the scenario and is the only source of
// chance in the sound, apart from (and never touching) the simulator's
// random numbers. Everything is plain double arithmetic, so the same seed
// gives the same samples on every platform.
#pragma once

#include <cstdint>

namespace bathysim {

class SoundNoise {
 public:
  explicit SoundNoise(uint64_t seed = 0) { reseed(seed); }
  void reseed(uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull; }

  // Uniform in [-1, 1).
  double next() {
    // xorshift64* with a state that is never zero.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t bits = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(bits >> 11) * 0x1p-52 - 1.0;
  }

 private:
  uint64_t state_ = 1;
};

// y += a (x - y): a first-order low-pass whose corner rises with `a` (0..1).
struct LowPass {
  double y = 0;
  double operator()(double x, double a) { return y += a * (x - y); }
};

// A two-pole resonator ringing at the frequency whose coefficients are given.
struct Resonator {
  double y1 = 0;
  double y2 = 0;
  double operator()(double x, double twice_r_cos, double r_squared) {
    const double y = x + twice_r_cos * y1 - r_squared * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace bathysim
