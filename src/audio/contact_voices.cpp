// The contacts' voices: machinery (broadband noise beating at the blade
// rate), a vent's rumble and hiss, a stationary source's hum.
#include "audio/contact_voices.h"

#include "audio/sound_format.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Quieter than this a contact is not worth its samples.
constexpr double kInaudible = 1e-5;
// Levels of -40 dB are the model's floor: nothing reaches the vehicle.
constexpr double kFloorLevel = -40;

}  // namespace

// 10 dB, the waterfall's brightest colour, is a tenth of full scale; above
// it the sound grows by a quarter of the level's decibels, as the ear
// would have a near contact turned down.
double amplitudeOfLevel(double level) {
  const double heard = level > 10 ? 10 + (level - 10) / 4 : level;
  return 0.1 * dpow(10.0, (heard - 10.0) / 20.0);
}

double beamGain(double off) {
  const double x = off / 3.0;
  return 0.05 + 0.95 * dexp(-0.5 * x * x);
}

// Five blades turning a third of a revolution for every metre travelled.
double bladeRate(double speed) { return 5.0 * speed / 3.0; }

void ContactVoices::add(const SimState& state, const HeardContacts& heard, SoundNoise& noise,
                        std::span<double> mix) {
  const double cursor = state.cursor_bearing;
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    const HeardContact& h = heard[i];
    if (h.kind == ContactKind::kObstacle || h.kind == ContactKind::kNone) continue;
    if (!(h.level > kFloorLevel)) continue;
    double off = dabs(h.bearing - cursor);
    off -= 360.0 * dfloor(off / 360.0);
    if (off > 180) off = 360 - off;
    const double amplitude = amplitudeOfLevel(h.level) * beamGain(off);
    if (amplitude < kInaudible) continue;
    Voice& v = voices_[i];
    switch (h.kind) {
      case ContactKind::kCruiser:
      case ContactKind::kWanderer: addMachinery(v, amplitude, h.speed, noise, mix); break;
      case ContactKind::kVent: addVent(v, amplitude, noise, mix); break;
      default: addHum(v, i, amplitude, mix); break;
    }
  }
}

void ContactVoices::addMachinery(Voice& v, double amplitude, double speed, SoundNoise& noise,
                                 std::span<double> mix) {
  v.beat.start(bladeRate(speed));
  // A low-passed noise (corner near 1 kHz) loses about two thirds of its
  // level; the factor gives it back.
  const double gain = amplitude * 2.6;
  for (double& sample : mix) {
    const double body = v.body(noise.next(), 0.35);
    const double beat = 1.0 + 0.8 * v.beat.next();
    sample += gain * beat * body;
  }
}

void ContactVoices::addVent(Voice& v, double amplitude, SoundNoise& noise, std::span<double> mix) {
  v.beat.start(0.7);  // the surge of the venting water
  for (double& sample : mix) {
    const double white = noise.next();
    const double rumble = v.rumble_2(v.rumble_1(white, 0.03), 0.03);
    const double hiss = white - v.body(white, 0.25);
    const double surge = 1.0 + 0.4 * v.beat.next();
    sample += amplitude * surge * (9.0 * rumble + 0.35 * hiss);
  }
}

void ContactVoices::addHum(Voice& v, int contact, double amplitude, std::span<double> mix) {
  // Each source hums at its own pitch.
  const double fundamental = 55.0 + 12.5 * contact;
  v.tone[0].start(fundamental);
  v.tone[1].start(2 * fundamental);
  v.tone[2].start(3 * fundamental);
  for (double& sample : mix) {
    sample += amplitude * (0.8 * v.tone[0].next() + 0.45 * v.tone[1].next() +
                           0.25 * v.tone[2].next());
  }
}

}  // namespace bathysim
