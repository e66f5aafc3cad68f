// The vehicle's own noise, from the speed, the sea state, the depth and the
// pods' power.
#include "audio/own_noise.h"

#include "platform/math/numeric.h"

namespace bathysim {

namespace {

constexpr double kFullPodPower = 549000;
// Full-scale amplitude for each noise dot of a term.
constexpr double kHissPerDot = 1e-4;
constexpr double kFlowPerDot = 1.2e-3;
constexpr double kSurfacePerDot = 8e-4;
// The dots every row gets whatever the speed and the sea.
constexpr double kSetDots = 44;

}  // namespace

OwnNoiseTerms ownNoiseTerms(const SimState& s) {
  OwnNoiseTerms terms;
  terms.flow = dabs(s.speed) * 10.0;
  double fade = s.depth / 10.0;
  if (fade < 1) fade = 1;
  terms.surface = s.sea_state * 25.0 / fade;
  if (!(terms.surface > 0)) terms.surface = 0;
  return terms;
}

void OwnNoise::add(const SimState& s, SoundNoise& noise, std::span<double> mix) {
  const OwnNoiseTerms terms = ownNoiseTerms(s);
  const double hiss = kSetDots * kHissPerDot;
  const double flow = terms.flow * kFlowPerDot;
  const double surface = terms.surface * kSurfacePerDot;
  swell_.start(0.12);

  const float pods[3] = {s.left_pod_power, s.centre_pod_power, s.right_pod_power};
  double drive[3];
  for (int p = 0; p < 3; ++p) {
    drive[p] = dabs(pods[p]) / kFullPodPower;
    if (drive[p] > 1) drive[p] = 1;
    // The three motors' pitches differ a little, so they beat together.
    const double pitch = (320.0 + 1900.0 * drive[p]) * (1.0 + 0.013 * (p - 1));
    pod_[p].start(pitch);
    pod_harmonic_[p].start(2 * pitch);
  }

  for (double& sample : mix) {
    const double white = noise.next();
    double own = hiss * (white - hiss_(white, 0.6)) * 1.6;
    if (flow > 0) own += flow * 5.0 * flow_(white, 0.04);
    if (surface > 0) {
      // The wash of the waves: a band of noise rising and falling with the swell.
      const double band = surface_high_(white, 0.5) - surface_low_(white, 0.08);
      own += surface * (1.0 + 0.5 * swell_.next()) * 1.8 * band;
    }
    for (int p = 0; p < 3; ++p) {
      if (drive[p] > 0) {
        own += 0.018 * drive[p] * (pod_[p].next() + 0.35 * pod_harmonic_[p].next());
      }
    }
    sample += own;
  }
}

}  // namespace bathysim
