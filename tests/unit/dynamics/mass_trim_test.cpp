// Mass, buoyancy and trim: displacement near the surface, the neutral fill
// and its readouts, the trim tank limits and the trim angle.
#include <gtest/gtest.h>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::cellColour;
using testing::Rig;
using testing::trimStill;

// Checks the chain that decides whether the vehicle floats level. computeTotalMass sums the mass,
// computeDragFactor leaves the hull top depth, computeDisplacement uses it, and updateTrimTanks
// compares mass with displacement to find the neutral fill before it moves water. The tests call
// these in that order, because each step reads fields left by earlier ones. computeTrimAngle is
// tested alone, from tank and leak water.
TEST(Displacement, ShrinksAsTheHullRisesOutOfTheWater) {
  struct Case {
    float depth, pitch, want;
  };
  // Each metre above the surface costs 0.091 of the full 6273000, so -1 leaves 5702157. Pitch
  // costs the hull top's height times sin(pitch): at depth 0.2 and pitch 1 the top is 0.2 - 0.5 *
  // 0.8415 = -0.2207, a loss of 0.1857.
  const Case cases[] = {
      {10, 0, 6273000},
      {0, 0, 6273000},
      {-1, 0, 5702157},
      {-11, 0, 0},                 // limited at 0
      {0.2f, 1, 5107837},          // hull top out of the water, pitched
      {-0.5f, 0.8f, 2851078.5f},   // the pitch loss is at most half the hull
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.depth = c.depth;
    s.pitch = c.pitch;
    computeDragFactor(rig.sim);  // leaves the hull top depth
    computeDisplacement(rig.sim);
    EXPECT_EQ(s.displacement, c.want) << "depth " << c.depth << " pitch " << c.pitch;
  }
}

TEST(NeutralTrim, Is26000WhateverTheTanksHoldAndColoursEachTank) {
  struct Case {
    float fore, aft;
    int16_t auto_trim;
    int fore_colour, aft_colour;
  };
  // A tank reads 12 above the neutral fill and 14 below it. At the neutral fill the colour tells
  // the mode, 10 with auto trim on and 15 with it off.
  const Case cases[] = {
      {26000, 26000, 1, 10, 10}, {26000, 26000, 0, 15, 15}, {30000, 10000, 1, 12, 14},
      {0, 90000, 0, 14, 12},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    trimStill(s);
    s.fore_trim = c.fore;
    s.aft_trim = c.aft;
    s.auto_trim = c.auto_trim;
    computeTotalMass(rig.sim);
    computeDragFactor(rig.sim);
    computeDisplacement(rig.sim);
    updateTrimTanks(rig.sim);
    // The tank contents are taken out of the mass before the rest is shared equally: (6273000 -
    // 6221000) / 2 = 26000.
    EXPECT_EQ(s.neutral_trim, 26000);
    EXPECT_EQ(rig.text(4, 32, 6), " 260.0");
    EXPECT_EQ(rig.text(5, 32, 6), " 260.0");
    EXPECT_EQ(cellColour(rig, 4, 34), c.fore_colour) << c.fore << "/" << c.aft;
    EXPECT_EQ(cellColour(rig, 5, 34), c.aft_colour) << c.fore << "/" << c.aft;
  }
}

TEST(NeutralTrim, IsLimitedToAFullTankEitherWay) {
  for (float displacement : {0.0f, 9000000.0f}) {
    Rig rig;
    SimState& s = rig.s();
    trimStill(s);
    computeTotalMass(rig.sim);
    // Set by hand in place of computeDisplacement, which would overwrite it. The unlimited fills
    // would be -3110500 and 1389500.
    s.displacement = displacement;
    updateTrimTanks(rig.sim);
    EXPECT_EQ(s.neutral_trim, displacement > 0 ? 90000 : -90000);
    EXPECT_EQ(rig.text(4, 32, 6), displacement > 0 ? " 900.0" : "-900.0");
  }
}

TEST(TrimTanks, PumpsStopOnlyOnceATankIsPumpedPastItsLimit) {
  struct Case {
    float content;
    int16_t pump;
    float want_content;
    int16_t want_pump;
  };
  // A step moves 10, 100 or 1000 for pump settings 1, 2 and 3, and a negative setting fills the
  // tank. So 500 at setting 3 would reach -500, is set to 0 and stops the pump.
  const Case cases[] = {
      {89995, -1, 90000, 0},  // 90005 is set back to full and the pump stops
      {89990, -1, 90000, -1}, // exactly full: kept, the pump goes on
      {500, 3, 0, 0},
      {1000, 3, 0, 3},        // exactly empty: kept
      {45000, 2, 44900, 2},
      {0, -3, 1000, -3},
      {90000, 0, 90000, 0},
  };
  for (int tank = 1; tank <= 2; ++tank) {
    for (const Case& c : cases) {
      Rig rig;
      SimState& s = rig.s();
      trimStill(s);
      // References let one table drive either tank.
      float& content = tank == 1 ? s.fore_trim : s.aft_trim;
      int16_t& pump = tank == 1 ? s.fore_pump : s.aft_pump;
      content = c.content;
      pump = c.pump;
      computeTotalMass(rig.sim);
      computeDragFactor(rig.sim);
      computeDisplacement(rig.sim);
      updateTrimTanks(rig.sim);
      EXPECT_EQ(content, c.want_content) << "tank " << tank << " from " << c.content;
      EXPECT_EQ(pump, c.want_pump) << "tank " << tank << " from " << c.content;
      EXPECT_EQ(tank == 1 ? s.aft_trim : s.fore_trim, 26000) << "the other tank is untouched";
    }
  }
}

TEST(TrimTanks, ScenarioBallastCountsOnlyUntilTheFirstStepResetsIt) {
  Rig rig;
  SimState& s = rig.s();
  trimStill(s);
  s.ballast_mass = 900000;
  computeTotalMass(rig.sim);
  // The mass still includes the scenario's extra 85000, because the reset comes later, in
  // updateTrimTanks.
  EXPECT_EQ(s.total_mass, 6358000);
  updateTrimTanks(rig.sim);
  EXPECT_EQ(s.ballast_mass, 815000);
  computeTotalMass(rig.sim);
  EXPECT_EQ(s.total_mass, 6273000);
}

TEST(TrimAngle, FollowsTheCentreOfGravity) {
  struct Case {
    float fore, aft, leak_water, leak_arm;
    double want_centre;
    float want_angle;
  };
  // The tanks sit 30 either side of the middle at 50. For 52000 aft the centre moves by 52000 * 30
  // / (6273000 + 52000) = 0.24664, and the angle is atan(0.24664 / 0.3) = 0.688.
  const Case cases[] = {
      {0, 0, 0, 0, 50, 0},
      {30000, 30000, 0, 0, 50, 0},
      {0, 52000, 0, 0, 50.246640316205536, 0.68809253f},  // water aft: bow up
      {52000, 0, 0, 0, 49.753359683794464, -0.68809253f},
      {0, 0, 1000, 80, 50.00478163850813, 0.015937446f},  // a leak's water aft
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.fore_trim = c.fore;
    s.aft_trim = c.aft;
    s.leak_water[3] = c.leak_water;
    s.leak_arm[3] = c.leak_arm;
    s.leak_water_total = 12345;  // recounted from the leaks
    computeTrimAngle(rig.sim);
    EXPECT_DOUBLE_EQ(s.centre_of_gravity, c.want_centre) << c.fore << "/" << c.aft;
    EXPECT_FLOAT_EQ(s.trim_angle, c.want_angle) << c.fore << "/" << c.aft;
    EXPECT_EQ(s.leak_water_total, c.leak_water);
  }
}

}  // namespace
}  // namespace bathysim
