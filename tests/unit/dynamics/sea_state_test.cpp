// Sea state and water temperature: the layer temperatures and W-TEMP, the
// random drift of the sea state and the SURF. CON. readout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::cellColour;
using testing::drawsSince;
using testing::Rig;

TEST(WaterTemperature, FollowsTheTwoLayersAndShowsTheAnomaly) {
  struct Case {
    float depth, anomaly, want;
    const char* readout;
  };
  const Case cases[] = {
      {50, 0, 10, " 10"},  {100, 0, 8, "  8"},  // exactly at a layer its term counts 0
      {200, 0, 6, "  6"},  {300, 0, 3, "  3"},  {400, 0, 0, "  0"},
      {-5, 0, 10, " 10"},  {50, 300, 10, "310"},  // a vent's warming, for this step only
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.layer1_depth = 100;
    s.layer2_depth = 300;
    s.depth = c.depth;
    s.temperature_anomaly = c.anomaly;
    showWaterTemperature(rig.sim);
    EXPECT_EQ(s.water_temperature, c.want) << c.depth;
    EXPECT_EQ(rig.text(12, 65, 3), c.readout) << c.depth;
    EXPECT_EQ(cellColour(rig, 12, 67), 15);
  }
}

// Advances the rig's generator to just before a draw above `p` followed by
// one below 0.5 (`low`) or at least 0.5, so that the next drift attempts a
// change in the chosen direction.
void prepareChange(Rig& rig, float p, bool low) {
  Terminal probe = rig.term;
  std::vector<float> draws;
  for (int i = 0; i < 400000; ++i) draws.push_back(probe.random01());
  for (size_t i = 0; i + 1 < draws.size(); ++i) {
    if (draws[i] > p && (draws[i + 1] < 0.5f) == low) {
      for (size_t k = 0; k < i; ++k) rig.term.random01();
      return;
    }
  }
  FAIL() << "no such pair of draws";
}

TEST(SeaState, DriftsOneStepWithinItsBounds) {
  struct Case {
    float sea_state;
    bool towards_calm;
    float want;
  };
  const Case cases[] = {
      {0, true, 0},   {0, false, 1},   {12, false, 12}, {12, true, 11},
      {5, true, 4},   {5, false, 6},   {3.5f, true, 2.5f}, {3.5f, false, 4.5f},
      {12.5f, false, 11.5f},  // beyond 12 it can only fall
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.sea_state = c.sea_state;
    prepareChange(rig, static_cast<float>(std::pow(0.99995f, c.sea_state + 1.0)), c.towards_calm);
    const Terminal before = rig.term;
    driftSeaState(rig.sim);
    EXPECT_EQ(drawsSince(before, rig.term), 2) << c.sea_state;
    EXPECT_EQ(s.sea_state, c.want) << c.sea_state << (c.towards_calm ? " down" : " up");
  }
}

TEST(SeaState, UsuallyStaysWithOneDraw) {
  Rig rig;
  SimState& s = rig.s();
  s.sea_state = 6;
  Terminal probe = rig.term;
  ASSERT_LT(probe.random01(), 0.9996f);
  const Terminal before = rig.term;
  driftSeaState(rig.sim);
  EXPECT_EQ(drawsSince(before, rig.term), 1);
  EXPECT_EQ(s.sea_state, 6);
}

TEST(SurfaceCondition, ExactAtTheSurfaceAndNoisierDeeper) {
  {
    Rig rig;
    rig.s().sea_state = 3;
    const Terminal before = rig.term;
    showSurfaceCondition(rig.sim);
    EXPECT_EQ(drawsSince(before, rig.term), 1);
    EXPECT_EQ(rig.text(11, 66, 4), " 3.0");
  }
  {
    Rig rig;
    rig.s().sea_state = 3;
    rig.s().depth = 1000;
    Terminal probe = rig.term;
    const double sensed = (probe.random01() - 0.5) * 1000 / 50 + 3;
    showSurfaceCondition(rig.sim);
    ASSERT_LT(std::fabs(sensed - 3), 10);  // within plus or minus depth / 100
    char want[8];
    std::snprintf(want, sizeof want, "%4.1f", sensed);
    EXPECT_EQ(rig.text(11, 66, 4), want);
  }
  {
    Rig rig;
    rig.s().depth = 200000;
    Terminal probe = rig.term;
    const double sensed = (probe.random01() - 0.5) * 200000 / 50;
    ASSERT_GE(std::fabs(sensed), 100);
    showSurfaceCondition(rig.sim);
    EXPECT_EQ(rig.text(11, 66, 1), "%");  // too wide for the template
  }
}

}  // namespace
}  // namespace bathysim
