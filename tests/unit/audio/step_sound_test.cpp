// The step's sound as numbers: the limiter never reaches full scale, the
// beam and the echo delay, and the same record always sounds the same.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "audio/active_voices.h"
#include "audio/contact_voices.h"
#include "audio/step_sound.h"

namespace bathysim {
namespace {

TEST(Limiter, PassesQuietSoundAndNeverReachesFullScale) {
  const std::vector<double> mix = {0.0, 0.25, -0.5, 0.6, -0.9, 2.0, -50.0, 1e9};
  std::vector<int16_t> out(mix.size());
  limitAndRound(mix, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 8192);  // 0.25 of 32767, rounded
  EXPECT_EQ(out[2], -16384);
  for (size_t n = 3; n < mix.size(); ++n) {
    EXPECT_LT(out[n] < 0 ? -out[n] : out[n], 32767) << mix[n];
    EXPECT_GT(out[n] < 0 ? -out[n] : out[n], 16384) << mix[n];
  }
  EXPECT_LT(out[3], out[5]);  // still louder for louder input
}

TEST(Beam, AContactOnTheCursorIsTwentyTimesOneNinetyDegreesOff) {
  EXPECT_DOUBLE_EQ(beamGain(0), 1.0);
  EXPECT_NEAR(beamGain(90), 0.05, 1e-12);
  EXPECT_LT(beamGain(4), 0.5);
  EXPECT_GT(beamGain(1), 0.9);
}

TEST(EchoDelay, TwoWayTravelAtFifteenHundredMetresASecondCappedAtTheStep) {
  EXPECT_EQ(echoDelaySamples(150), 3200);  // 0.2 s
  EXPECT_EQ(echoDelaySamples(7.5), 160);
  // No echo runs past the end of its step.
  EXPECT_EQ(echoDelaySamples(5000), kStepSamples - kPingSamples);
}

TEST(StepSound, TheSameRecordSoundsTheSameAndAFastRunIsSilent) {
  SimState s;
  s.random_seed = 1957;
  s.passive_sonar_on = 1;
  s.active_sonar_on = 1;
  s.ping_due = 1;
  s.speed = 5;
  s.sea_state = 4;
  s.grid_scale = 500;
  s.left_pod_power = 300000;
  s.contact_signature[1] = 8.7e-05f;
  s.contact_north[1] = 2;
  s.contact_speed[1] = 3;
  s.contact_speed_factor[1] = 1;
  StepSound a, b;
  const StepSamples first = a.afterStep(s);
  EXPECT_EQ(first, b.afterStep(s));
  EXPECT_NE(first, StepSamples{});
  // The noise goes on, so the next step differs.
  EXPECT_NE(first, a.afterStep(s));
  s.fast_run = 1;
  EXPECT_EQ(a.afterStep(s), StepSamples{});
}

}  // namespace
}  // namespace bathysim
