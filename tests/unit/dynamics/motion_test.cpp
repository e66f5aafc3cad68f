// Vehicle motion: rest, drag, waves, control-surface limits, path angle,
// bearings, heading wrap, pitch decay out of the water and the thrust turn.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::drawsSince;
using testing::Rig;
using testing::trimStill;

// Checks the motion step first as a whole, through simulationStep, and then routine by routine.
// Forces come first: drag factor, waves, lift and pod thrust feed the velocities and rotation
// rates, which are then integrated into position, heading and pitch. The routines pass results on
// through SimState, so a test that calls one alone sets the fields that earlier routines would
// have left. Rates change by a quarter of the acceleration per step.
TEST(VehicleMotion, TrimmedVehicleAtRestStaysExactlyAtRest) {
  Rig rig;
  SimState& s = rig.s();
  trimStill(s);
  for (int step = 0; step < 8; ++step) {
    simulationStep(rig.sim);
    ASSERT_EQ(s.depth, 100) << "step " << step;
    ASSERT_EQ(s.north, 50);
    ASSERT_EQ(s.east, 50);
    ASSERT_EQ(s.heading, 1);
    ASSERT_EQ(s.pitch, 0);
    ASSERT_EQ(s.speed, 0);
    ASSERT_EQ(s.horizontal_speed, 0);
    ASSERT_EQ(s.vertical_speed, 0);
    ASSERT_EQ(s.pitch_rate, 0);
    ASSERT_EQ(s.turn_rate, 0);
    ASSERT_EQ(s.vertical_force, 0);
    ASSERT_EQ(s.horizontal_force, 0);
    ASSERT_EQ(s.pitch_moment, 0);
    ASSERT_EQ(s.yaw_moment, 0);
    // Mass and displacement have to match exactly, as any difference would leave a vertical force
    // and the vehicle would slowly drift from its depth.
    ASSERT_EQ(s.total_mass, s.displacement);
  }
}

TEST(VehicleMotion, DragFactorBySurfaceDistanceDirectionAndPath) {
  struct Case {
    float depth, pitch, speed, path_angle, want;
  };
  // The base is 3387. A hull top at 0.5 m adds 2187.5 and one 2 m above the surface adds 3750,
  // while running astern adds 2500 and the oblique path 2000. In the last case the top is at 1 -
  // 0.5 * sin(90 degrees) = 0.5 m.
  const Case cases[] = {
      {10, 0, 1, 0, 3387},
      {0.6f, 0, 1, 0, 3387},
      {0.5f, 0, 1, 0, 5574.5f},    // at 0.5 m the wave-making drag sets in
      {-2, 0, 1, 0, 7137},         // above the surface it keeps growing
      {10, 0, -1, 0, 5887},        // astern
      {10, 0, 1, 0.5f, 5387},      // oblique path
      {1, 1.5707963f, 1, 0, 5574.5f},  // a hull pitched upright reaches 0.5 m
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.depth = c.depth;
    s.pitch = c.pitch;
    s.speed = c.speed;
    s.path_angle = c.path_angle;
    computeDragFactor(rig.sim);
    EXPECT_FLOAT_EQ(s.drag_factor, c.want) << "depth " << c.depth << " speed " << c.speed;
  }
}

TEST(VehicleMotion, WavesActWithinTheWaveDepthAndDrawOnlyThere) {
  struct Case {
    float sea_state, depth;
    int draws;
  };
  // Waves reach down to five times the sea state, so 12 gives 60 m and 3 gives 15 m. At sea state
  // 0 the reach is 0, and even a vehicle at the surface must not use a random number.
  const Case cases[] = {
      {0, 0, 0},      // a calm sea has no waves at any depth
      {0, -5, 0},
      {12, 59.9f, 1},  // twelve waves reach down to 60 m
      {12, 60.5f, 0},
      {3, 3.75f, 1},
      {3, -12, 1},    // above the crest: still one draw
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.sea_state = c.sea_state;
    s.depth = c.depth;
    s.drag_factor = 3387;
    // The copy keeps the random generator's state from before the call, which lets the draws be
    // counted afterwards.
    const Terminal before = rig.term;
    computeWaves(rig.sim);
    EXPECT_EQ(drawsSince(before, rig.term), c.draws) << "sea " << c.sea_state << " depth " << c.depth;
    if (c.draws == 0) {
      EXPECT_EQ(s.wave_force, 0);
      EXPECT_EQ(s.drag_factor, 3387);
    }
  }
  Rig rig;
  rig.s().sea_state = 12;
  computeWaves(rig.sim);
  EXPECT_FLOAT_EQ(rig.s().wave_depth, 60.0f);
}

TEST(VehicleMotion, WaveForceAndDragAtTheSurface) {
  Rig rig;
  SimState& s = rig.s();
  s.sea_state = 12;
  s.depth = 0;
  // The wave period is 60 s, since 60 / 9.549297 is a full turn.
  s.met_seconds = 15;  // a quarter period: the cosine is almost 0
  s.drag_factor = 5887;
  // Drawing from a copy yields the number computeWaves is about to use without advancing the rig's
  // own generator.
  Terminal probe = rig.term;
  const double r = probe.random01();
  computeWaves(rig.sim);
  // The random factor r / 2 + 0.5 keeps the force between half and full strength.
  EXPECT_NEAR(s.wave_force, (r / 2 + 0.5) * std::cos(15 / 9.549297) * 2000000, 0.01);
  // Wave drag grows with the square of the sea state, 12 * 12 = 144, and is computed from the drag
  // factor as it was before the waves add to it.
  EXPECT_FLOAT_EQ(s.wave_drag, static_cast<float>(144 * 5887 / 55.0));
  EXPECT_FLOAT_EQ(s.drag_factor, static_cast<float>(5887 + 144 * 5887 / 55.0));
}

TEST(VehicleMotion, AboveTheWaveCrestTheWavesNeitherPushNorDrag) {
  for (float depth : {-3.76f, -12.0f, -40.0f}) {
    Rig rig;
    SimState& s = rig.s();
    s.sea_state = 3;
    s.depth = depth;
    computeDragFactor(rig.sim);
    // Taken between the two calls, because computeWaves adds its drag to the same field.
    const float dry_drag = s.drag_factor;
    computeWaves(rig.sim);
    EXPECT_EQ(s.wave_force, 0) << depth;
    EXPECT_EQ(s.wave_drag, 0) << depth;
    EXPECT_EQ(s.drag_factor, dry_drag) << depth;
    EXPECT_GT(s.drag_factor, 0) << depth;
  }
}

TEST(VehicleMotion, ControlSurfacesAreLimitedToAQuarterTurnAndSmallAnglesDropped) {
  struct Case {
    float angle, want;
  };
  // 0.0017453 rad is a tenth of a degree and is kept, while 0.0015 is dropped to 0. Both limits
  // work the same way on either sign.
  const Case cases[] = {
      {1.7f, 1.570796f}, {-1.7f, -1.570796f}, {1.570796f, 1.570796f}, {0.001f, 0},
      {-0.0015f, 0},     {0.0017453f, 0.0017453f},  {-0.3f, -0.3f},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.bow_plane_angle = s.stern_plane_angle = s.rudder_angle = c.angle;
    limitControlSurfaces(rig.sim);
    EXPECT_EQ(s.bow_plane_angle, c.want) << c.angle;
    EXPECT_EQ(s.stern_plane_angle, c.want) << c.angle;
    EXPECT_EQ(s.rudder_angle, c.want) << c.angle;
  }
}

TEST(VehicleMotion, AnglesOfAttackFoldIntoAQuarterTurn) {
  Rig rig;
  SimState& s = rig.s();
  s.speed = 2;
  s.pitch = 0.2f;
  s.path_angle = -1.5f;  // 1.7 rad of hull attack folds to 3.141592 - 1.7
  s.bow_plane_angle = -0.5f;
  computeLift(rig.sim);
  EXPECT_FLOAT_EQ(s.hull_attack, static_cast<float>(3.141592 - static_cast<float>(0.2f + 1.5f)));
  // The plane angle is added to the unfolded hull attack: -0.5 + 1.7 = 1.2. Using the folded
  // 1.4416 would give 0.9416.
  EXPECT_FLOAT_EQ(s.bow_attack, 1.2f);
  // Lift is speed squared times the attack angle, here 2 * 2 = 4.
  EXPECT_FLOAT_EQ(s.hull_lift, 4 * s.hull_attack);
  EXPECT_FLOAT_EQ(s.hull_lift_down, static_cast<float>(-std::cos(0.2f) * s.hull_lift));
  s.path_angle = 2.0f;  // -1.8 folds to -3.141592 + 1.8
  computeLift(rig.sim);
  EXPECT_FLOAT_EQ(s.hull_attack, static_cast<float>(-3.141592 + 1.8f));
}

TEST(VehicleMotion, PathAngleAndSpeedFollowTheVelocity) {
  struct Case {
    const char* what;
    float horizontal, vertical, want_path, want_speed;
  };
  const float half_turn = static_cast<float>(180 / 57.29578);
  // Downward speed is positive but a downward path angle is negative. Speed takes its sign from
  // the horizontal part, so it is negative astern and positive in purely vertical motion. A
  // horizontal speed of 0 is treated as 0.0001, which is why sinking gives -atan(2 / 0.0001), just
  // short of a quarter turn.
  const Case cases[] = {
      {"ahead", 5, 0, 0, 5},
      {"astern", -5, 0, half_turn, -5},
      {"sinking", 0, 2, -1.5707463f, 2},  // almost exactly -90 degrees
      {"rising", 0, -2, 1.5707463f, 2},
      {"ahead and sinking", 3, 3, static_cast<float>(-45 / 57.29578), 4.2426405f},
      {"astern and rising", -3, -3, static_cast<float>(135 / 57.29578), -4.2426405f},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.horizontal_speed = c.horizontal;
    s.vertical_speed = c.vertical;
    updateSpeedAndPath(rig.sim);
    EXPECT_NEAR(s.path_angle, c.want_path, 2e-6) << c.what;
    EXPECT_FLOAT_EQ(s.speed, c.want_speed) << c.what;
  }
}

TEST(BearingRoutine, CompassBearingOfNorthAndEastOffsets) {
  struct Case {
    float x, y, want;
  };
  // A zero x is replaced by 0.0001 to avoid dividing by zero, so due east comes out as atan(1 /
  // 0.0001) = 89.99427 instead of 90.
  const Case cases[] = {
      {1, 0, 0},   {1, 1, 45},   {0, 1, 89.99427f},  {-1, 1, 135}, {-1, 0, 180},
      {-1, -1, 225}, {0, -1, 270.00573f}, {1, -1, 315},
  };
  for (const Case& c : cases) {
    SimState s;
    s.bearing_x = c.x;
    s.bearing_y = c.y;
    bearingOf(s);
    EXPECT_NEAR(s.bearing, c.want, 1e-4) << c.x << "," << c.y;
    EXPECT_GE(s.bearing, 0);
    EXPECT_LT(s.bearing, 360);
  }
  SimState s;
  s.bearing_x = -0.00005f;  // a tiny negative offset is replaced by +0.0001
  s.bearing_y = 0;
  bearingOf(s);
  EXPECT_EQ(s.bearing_x, 0.0001f);
  // Without the replacement the small negative offset would point south and give 180.
  EXPECT_EQ(s.bearing, 0);
}

TEST(BearingRoutine, RelativeBearingIsCorrectedOnceIntoAHalfTurn) {
  struct Case {
    float bearing, reference, want;
  };
  // The reference is in radians and the bearing in degrees. For 10 and 4 the difference is 10 -
  // 229.18 = -219.18, which lies below -180 and becomes 140.82.
  const Case cases[] = {
      {350, 0, -10},
      {10, 0, 10},
      {180, 0, 180},  // 180 stays
      {10, 4, static_cast<float>(10 - 57.29578 * 4.0f + 360)},
      {300, 1, static_cast<float>(300 - 57.29578 * 1.0f - 360)},
      {0, 9, static_cast<float>(static_cast<float>(0 - 57.29578 * 9.0f) + 360)},  // one correction only
  };
  for (const Case& c : cases) {
    SimState s;
    s.bearing = c.bearing;
    s.bearing_reference = c.reference;
    relativeBearing(s);
    EXPECT_FLOAT_EQ(s.relative_bearing, c.want) << c.bearing << " from " << c.reference;
  }
}

TEST(VehicleMotion, HeadingWrapsIntoOneTurn) {
  struct Case {
    float heading, turn_rate, want;
  };
  // A quarter of the turn rate is added before wrapping: 6.2 + 0.4 / 4 = 6.3, which exceeds a full
  // turn and leaves 0.016814.
  const Case cases[] = {
      {0, 0, 6.283186f},  // exactly 0 counts as a full turn...
      {6.283186f, 0, 0},  // ...and a full turn as 0
      {3, 0, 3},
      {6.2f, 0.4f, static_cast<float>(6.3f - 6.283186)},
      {0.05f, -0.4f, static_cast<float>(-0.05f + 6.283186)},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    // A full turn is twice this field, 6.283186, so it has to be set before integrateAttitude is
    // called on its own.
    s.pi = 3.141593f;
    // Keeps the hull under water, away from the pitch decay tested below.
    s.hull_top_depth = 10;
    s.heading = c.heading;
    s.turn_rate = c.turn_rate;
    integrateAttitude(rig.sim);
    EXPECT_NEAR(s.heading, c.want, 1e-6) << c.heading;
    // The two boundary results are also compared exactly, because they depend on the heading being
    // equal to 0 or to a full turn.
    if (c.want == 0 || c.want == 6.283186f) {
      EXPECT_EQ(s.heading, c.want) << c.heading;
    }
  }
}

TEST(VehicleMotion, PitchLevelsOutWellClearOfTheWater) {
  struct Case {
    float sea_state, hull_top_depth, want_pitch;
  };
  // Height above the water divides the pitch by height / 10 + 1, so 5.5 m gives 0.2 / 1.55. The
  // limits themselves, 3 m in a calm sea and 5 m at sea state 2, still leave the pitch alone.
  const Case cases[] = {
      {0, -10, 0.1f},   // factor 1 / (10 / 10 + 1)
      {0, -3, 0.2f},    // not beyond 3 m above the water
      {2, -5, 0.2f},    // a rough sea holds it up to 5 m
      {2, -5.5f, static_cast<float>(0.2f / 1.55)},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.pi = 3.141593f;
    s.heading = 1;
    s.pitch = 0.2f;
    s.sea_state = c.sea_state;
    s.hull_top_depth = c.hull_top_depth;
    integrateAttitude(rig.sim);
    EXPECT_FLOAT_EQ(s.pitch, c.want_pitch) << c.hull_top_depth;
  }
}

TEST(VehicleMotion, UnequalSidePodThrustTurnsTheVehicle) {
  struct Case {
    float left, left_dir, right, right_dir, want;
  };
  // The turn is the signed left thrust minus the signed right thrust, over 10000000: 549000 gives
  // 0.0549, and opposed pods add up to 0.1098.
  const Case cases[] = {
      {549000, 1, 549000, 1, 0},
      {549000, 1, 0, 1, 0.0549f},   // towards starboard
      {0, 1, 549000, 1, -0.0549f},
      {549000, 1, 549000, -1, 0.1098f},
      {549000, -1, 0, 1, -0.0549f},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.left_pod_power = c.left;
    s.left_pod_dir = c.left_dir;
    s.right_pod_power = c.right;
    s.right_pod_dir = c.right_dir;
    updateRotationRates(rig.sim);
    EXPECT_FLOAT_EQ(s.thrust_turn, c.want);
    EXPECT_FLOAT_EQ(s.turn_rate, c.want / 4);
  }
}

TEST(VehicleMotion, RudderTurnsTheOtherWayWhenRunningAstern) {
  for (float speed : {2.0f, -2.0f}) {
    Rig rig;
    SimState& s = rig.s();
    s.speed = speed;
    s.rudder_angle = 0.5f;
    updateRotationRates(rig.sim);
    // Squaring the speed loses its direction, so the sign has to be applied separately: 4 * 0.5 *
    // 448800 / 500000000 = 0.0017952, negative when astern.
    EXPECT_FLOAT_EQ(s.yaw_moment, static_cast<float>((speed > 0 ? 1 : -1) * 4 * 0.5 * 448800 / 500000000.0));
  }
}

TEST(VehicleMotion, SidePodsDriveAheadAgainstDragAndPositionFollowsTheHeading) {
  Rig rig;
  SimState& s = rig.s();
  trimStill(s);
  // Set after trimStill, which leaves the heading at 1.
  s.heading = 1.5707964f;  // east
  s.left_pod_power = s.right_pod_power = 549000;
  computeDragFactor(rig.sim);
  computeDisplacement(rig.sim);
  computeLift(rig.sim);
  updateVelocities(rig.sim);
  // At rest there is no drag yet, so the force is the full thrust of both pods, 2 * 549000.
  EXPECT_FLOAT_EQ(s.horizontal_force, 1098000);
  EXPECT_FLOAT_EQ(s.acceleration, 1098000.0f / 6273000.0f);
  EXPECT_FLOAT_EQ(s.horizontal_speed, s.acceleration / 4);
  EXPECT_EQ(s.vertical_force, 0);
  integratePosition(rig.sim);
  EXPECT_EQ(s.previous_east, 50);
  // The position moves by the new speed, not the one before the step: 0.17504 / 4 = 0.04376, and a
  // fortieth of that is about 0.0011.
  EXPECT_FLOAT_EQ(s.east, 50 + s.horizontal_speed / 40);
  // Only near 50, because the cosine of the rounded quarter turn is not exactly 0.
  EXPECT_NEAR(s.north, 50, 1e-6);
}

}  // namespace
}  // namespace bathysim
