// The hull's sounds, each made within the step that sets it off (the alarm
// runs on over the next steps).
#include "audio/hull_voices.h"

#include "audio/sound_format.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Turns the differences between successive step records into sound. add() compares the new record
// with the remembered one, mixes in the voices the changes call for, and remembers the new record
// last, since doing so earlier would hide every change. The voices add to the mix and share the
// caller's noise generator, so each extra draw shifts all later noise.
constexpr int kAlarmSamples = kSampleRate / 2;  // 0.5 s
constexpr int kAlarmToneSamples = kSampleRate / 8;                     // each tone 0.125 s
constexpr int kCreakSamples = 3200;                                    // 0.2 s
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

void HullVoices::remember(const SimState& s) {
  known_ = true;
  on_bottom_ = s.on_bottom;
  speed_ = s.speed;
  vertical_speed_ = s.vertical_speed;
  leak_rate_ = s.leak_rate;
  fore_trim_ = s.fore_trim;
  aft_trim_ = s.aft_trim;
}

void HullVoices::add(const SimState& s, bool silent, SoundNoise& noise, std::span<double> mix) {
  // The first record is compared with itself, so a run that begins on the bottom or already
  // leaking sets nothing off.
  if (!known_) remember(s);
  if (silent) {
    // Dropping what is left of the alarm keeps it from resuming after the silence.
    alarm_left_ = 0;
    remember(s);
    return;
  }
  // Touching down with way on: the harder, the louder.
  if (s.on_bottom == 1 && on_bottom_ != 1) {
    // These are the speeds of the step before contact, not those in s.
    const double impact = dabs(speed_) + dabs(vertical_speed_);
    if (impact > 0.05) addThump(impact, noise, mix);
  }
  bool opened = false, grew = false;
  for (int k = 1; k < kLeakSlots; ++k) {
    if (s.leak_rate[k] > leak_rate_[k]) {
      grew = true;
      if (!(leak_rate_[k] > 0)) opened = true;
    }
  }
  // Another leak opening during the alarm starts its half second again; one that only grows does
  // not.
  if (opened) alarm_left_ = kAlarmSamples;
  if (grew) addCreak(noise, mix);
  if (alarm_left_ > 0) addAlarm(mix);
  const int running = (s.fore_trim != fore_trim_ ? 1 : 0) + (s.aft_trim != aft_trim_ ? 1 : 0);
  if (running > 0) addPumps(running, noise, mix);
  remember(s);
}

void HullVoices::addThump(double strength, SoundNoise& noise, std::span<double> mix) {
  // The two branches meet at strength 2: 0.2 + 0.2 * 2 = 0.6.
  const double amplitude = strength > 2 ? 0.6 : 0.2 + 0.2 * strength;
  thump_.start(42);
  thump_noise_.y = 0;
  for (int n = 0; n < static_cast<int>(mix.size()); ++n) {
    const double decay = dexp(-n * kSampleSeconds / 0.07);
    const double knock = thump_.next() + 0.5 * thump_noise_(noise.next(), 0.05) * 4.0;
    mix[n] += amplitude * decay * knock;
  }
}

void HullVoices::addCreak(SoundNoise& noise, std::span<double> mix) {
  // A train of clicks slowing from 45 to 20 a second, ringing the hull's
  // plates near 600 Hz.
  const double r = 0.996;
  const double twice_r_cos = 2 * r * dcos(kTwoPi * 600 * kSampleSeconds);
  double click_phase = 0;
  for (int n = 0; n < kCreakSamples && n < static_cast<int>(mix.size()); ++n) {
    const double t = static_cast<double>(n) / kCreakSamples;
    // The phase gains about 6.5 cycles over 3200 samples, giving six clicks.
    click_phase += (45.0 - 25.0 * t) * kSampleSeconds;
    double click = 0;
    if (click_phase >= 1) {
      click_phase -= 1;
      click = 1.0 + 0.3 * noise.next();
    }
    const double envelope = dsin(3.141592653589793 * t);
    mix[n] += 0.012 * envelope * creak_(click, twice_r_cos, r * r);
  }
}

void HullVoices::addAlarm(std::span<double> mix) {
  alarm_high_.start(880);
  alarm_low_.start(660);
  // Taken before the loop counts alarm_left_ down. With 4000 samples a step, the second step has
  // done = 4000, and 4000 / 2000 = 2 is even: the high tone.
  const int done = kAlarmSamples - alarm_left_;
  for (int n = 0; n < static_cast<int>(mix.size()) && alarm_left_ > 0; ++n, --alarm_left_) {
    const bool high = ((done + n) / kAlarmToneSamples) % 2 == 0;
    // Both tones advance on every sample, heard or not, because start() has already moved their
    // phases on by a whole step.
    const double high_tone = alarm_high_.next();
    const double low_tone = alarm_low_.next();
    mix[n] += 0.15 * (high ? high_tone : low_tone);
  }
}

void HullVoices::addPumps(int running, SoundNoise& noise, std::span<double> mix) {
  pump_.start(100);
  pump_harmonic_.start(300);
  for (double& sample : mix) {
    const double motor = pump_.next() + 0.4 * pump_harmonic_.next();
    const double water = pump_noise_(noise.next(), 0.1) * 2.0;
    sample += 0.03 * running * (motor + water);
  }
}

}  // namespace bathysim
