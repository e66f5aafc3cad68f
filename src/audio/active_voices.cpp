// The ping and its echoes, each a 30 ms burst of a 3 kHz tone under a
// raised-cosine envelope.
#include "audio/active_voices.h"

#include "audio/sound_format.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

constexpr double kSoundSpeed = 1500;  // m/s
constexpr double kPingAmplitude = 0.3;
constexpr double kTwoPi = 6.283185307179586;

// A burst of `amplitude` from sample `first`, cut at the end of the step.
void addBurst(std::span<double> mix, int first, double amplitude) {
  for (int n = 0; n < kPingSamples && first + n < static_cast<int>(mix.size()); ++n) {
    const double envelope = 0.5 - 0.5 * dcos(kTwoPi * n / kPingSamples);
    mix[first + n] += amplitude * envelope * dsin(kTwoPi * kPingFrequency * n * kSampleSeconds);
  }
}

}  // namespace

int echoDelaySamples(double range) {
  const double delay = roundHalfEven(2.0 * range / kSoundSpeed * kSampleRate);
  const double latest = kStepSamples - kPingSamples;
  return static_cast<int>(delay < latest ? delay : latest);
}

void ActiveVoices::add(const SimState& s, const HeardContacts& heard, std::span<double> mix) {
  if (s.ping_due == 0) return;
  addBurst(mix, 0, kPingAmplitude);
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    const HeardContact& h = heard[i];
    if (!h.detected) continue;
    // Weaker with range; a contact 100 m away returns half the ping.
    addBurst(mix, echoDelaySamples(h.range), kPingAmplitude / (1.0 + h.range / 100.0));
  }
}

}  // namespace bathysim
