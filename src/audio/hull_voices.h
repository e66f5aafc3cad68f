// The hull's own sounds: a thump when it strikes the seafloor, a creak as a
// leak grows, a short two-tone alarm when a new leak opens, and the trim
// pumps' motor while a tank fills or empties. They are heard whether the
// sonars are on or not; each is found by comparing the step's record with
// the one before.
#pragma once

#include <array>
#include <span>

#include "audio/oscillator.h"
#include "audio/sound_noise.h"
#include "state/sim_state.h"

namespace bathysim {

class HullVoices {
 public:
  // With `silent`, only takes note of the step.
  void add(const SimState& state, bool silent, SoundNoise& noise, std::span<double> mix);

 private:
  void remember(const SimState& state);
  void addThump(double strength, SoundNoise& noise, std::span<double> mix);
  void addCreak(SoundNoise& noise, std::span<double> mix);
  void addAlarm(std::span<double> mix);
  void addPumps(int running, SoundNoise& noise, std::span<double> mix);

  bool known_ = false;
  float on_bottom_ = 0;
  double speed_ = 0, vertical_speed_ = 0;
  std::array<float, kLeakSlots> leak_rate_{};
  float fore_trim_ = 0, aft_trim_ = 0;
  int alarm_left_ = 0;  // samples of the alarm still to sound
  Oscillator thump_, alarm_high_, alarm_low_, pump_, pump_harmonic_;
  Resonator creak_;
  LowPass thump_noise_, pump_noise_;
};

}  // namespace bathysim
