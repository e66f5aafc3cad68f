// The step's sound: its voices mixed in double, then a soft limiter that
// leaves quiet sound untouched and bends loud peaks below full scale, so
// nothing ever clips.
#include "audio/step_sound.h"

#include <cstring>

#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Below the knee the mix passes as it is; above it, it bends towards the
// ceiling and never reaches it.
constexpr double kKnee = 0.5;
constexpr double kCeiling = 0.99;

double limited(double x) {
  const double magnitude = dabs(x);
  if (magnitude <= kKnee) return x;
  const double room = kCeiling - kKnee;
  // tanh of the excess over the room, from the portable exp.
  const double e = dexp(-2.0 * (magnitude - kKnee) / room);
  const double bent = kKnee + room * (1.0 - e) / (1.0 + e);
  return x < 0 ? -bent : bent;
}

uint64_t seedOf(float random_seed) {
  uint32_t bits = 0;
  std::memcpy(&bits, &random_seed, sizeof bits);
  return bits;
}

}  // namespace

StepSound::StepSound() : scratch_(std::make_unique<SimState>()) {}
StepSound::~StepSound() = default;

StepSound::StepSound(const StepSound& other) : StepSound() { *this = other; }

StepSound& StepSound::operator=(const StepSound& other) {
  seeded_ = other.seeded_;
  noise_ = other.noise_;
  *scratch_ = *other.scratch_;
  heard_ = other.heard_;
  contacts_ = other.contacts_;
  own_noise_ = other.own_noise_;
  active_ = other.active_;
  hull_ = other.hull_;
  mix_ = other.mix_;
  samples_ = other.samples_;
  return *this;
}

void limitAndRound(std::span<const double> mix, std::span<int16_t> samples) {
  for (size_t n = 0; n < mix.size() && n < samples.size(); ++n) {
    // NaN (a broken state) comes out as silence, as the conversion gives it.
    samples[n] = static_cast<int16_t>(truncatedInt32(roundHalfEven(limited(mix[n]) * 32767.0)));
  }
}

const StepSamples& StepSound::afterStep(const SimState& state) {
  if (!seeded_) {
    noise_.reseed(seedOf(state.random_seed));
    seeded_ = true;
  }
  const bool silent = state.fast_run == 1;
  if (!silent) mix_.fill(0.0);
  const bool sonar_heard = !silent && (state.passive_sonar_on != 0 || state.active_sonar_on == 1);
  if (sonar_heard) hearContacts(state, *scratch_, heard_);
  if (!silent && state.passive_sonar_on != 0) {
    contacts_.add(state, heard_, noise_, mix_);
    own_noise_.add(state, noise_, mix_);
  }
  if (!silent && state.active_sonar_on == 1) active_.add(state, heard_, mix_);
  // The hull keeps track of its leaks and pumps in a fast run too, so that
  // nothing of it sounds late when the run ends.
  hull_.add(state, silent, noise_, mix_);
  if (silent) {
    samples_.fill(0);
  } else {
    limitAndRound(mix_, samples_);
  }
  return samples_;
}

}  // namespace bathysim
