// The contacts on the passive sonar's headphones: each heard contact's
// sound, as loud as its level and its angle off the bearing cursor make it,
// with the character of its kind.
#pragma once

#include <array>
#include <span>

#include "audio/heard_contacts.h"
#include "audio/oscillator.h"
#include "audio/sound_noise.h"
#include "state/sim_state.h"

namespace bathysim {

// Full-scale amplitude of a contact heard at `level` dB on the beam's axis.
// (Rising ever more slowly above 10 dB.)
double amplitudeOfLevel(double level);
// The beam's gain for a sound `off` degrees from where it is steered: 1 on
// the axis, about a tenth 4 degrees off, and never below 1/20.
double beamGain(double off);
// Blade rate of a machinery contact's screw at `speed` m/s, Hz.
double bladeRate(double speed);

class ContactVoices {
 public:
  void add(const SimState& state, const HeardContacts& heard, SoundNoise& noise,
           std::span<double> mix);

 private:
  struct Voice {
    Oscillator beat;      // blade rate, or the vent's slow surge
    Oscillator tone[3];   // a source's hum and its harmonics
    LowPass body, rumble_1, rumble_2;
  };
  void addMachinery(Voice& v, double amplitude, double speed, SoundNoise& noise,
                    std::span<double> mix);
  void addVent(Voice& v, double amplitude, SoundNoise& noise, std::span<double> mix);
  void addHum(Voice& v, int contact, double amplitude, std::span<double> mix);
  std::array<Voice, kContactSlots> voices_{};
};

}  // namespace bathysim
