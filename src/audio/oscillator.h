// A sine oscillator that keeps its phase from step to step. Within a step
// its frequency is fixed, and the samples come from rotating a phasor, so a
// step costs one sine and one cosine however many samples it has.
#pragma once

#include "audio/sound_format.h"
#include "platform/math/numeric.h"

namespace bathysim {

class Oscillator {
 public:
  // Starts a step at `frequency` Hz.
  void start(double frequency) {
    constexpr double kTwoPi = 6.283185307179586;
    const double step = frequency * kSampleSeconds;
    re_ = dcos(kTwoPi * phase_);
    im_ = dsin(kTwoPi * phase_);
    rot_re_ = dcos(kTwoPi * step);
    rot_im_ = dsin(kTwoPi * step);
    phase_ += step * kStepSamples;
    phase_ -= dfloor(phase_);
  }
  // The sine of the next sample.
  double next() {
    const double value = im_;
    const double re = re_ * rot_re_ - im_ * rot_im_;
    im_ = re_ * rot_im_ + im_ * rot_re_;
    re_ = re;
    return value;
  }

 private:
  double phase_ = 0;  // cycles, 0..1, at the start of the next step
  double re_ = 1, im_ = 0, rot_re_ = 1, rot_im_ = 0;
};

}  // namespace bathysim
