// The contact loop and the second half of the step: motion, wandering,
// stranding, shuffling near the seafloor, the edge of the area, reactions
// to the vehicle, vents, collisions, and the order of the random draws.
#include <gtest/gtest.h>

#include <cmath>

#include "environment/environment.h"
#include "environment/quiet_sea.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// The signature decides how a contact behaves. Those at 8.7e-05 and 8.8e-05 move and react to the
// vehicle, a vent heats the water, a plain source stays put, and a negative value marks an
// obstacle that is never shown.
constexpr float kCruiser = 8.7e-05f;
constexpr float kWanderer = 8.8e-05f;
constexpr float kVent = 7e-05f;
constexpr float kSource = 0.001f;
constexpr float kObstacle = -1;

// Brings a rig's generator to a chosen point. Comparing two rigs this way relies on new rigs
// starting from the same random state.
void skipDraws(testing::Rig& rig, int n) {
  for (int k = 0; k < n; ++k) rig.term.random01();
}

// A quiet sea and the contact and sonar phase to run in it.
struct Sea {
  Sea() { testing::makeQuietSea(rig.s()); }
  void phase() { contactAndSonarPhase(rig.sim); }
  testing::Rig rig;
};

// One step lasts 0.25 s and a grid unit is 100 m, so 2 m/s covers 0.5 m, or 0.005 units. The
// doubled factor gives 0.01.
TEST(ContactPhase, CruisersAndWanderersMoveAlongTheirHeading) {
  struct Case {
    const char* what;
    float signature, heading, speed, factor;
    double want_north, want_east;
  };
  const double quarter_turn = 3.141593f / 2.0;
  const Case cases[] = {
      {"cruiser at 2 m/s", kCruiser, 0, 2, 1, 60.005, 60},
      {"cruiser heading east", kCruiser, static_cast<float>(quarter_turn), 2, 1, 60, 60.005},
      {"wanderer at double speed", kWanderer, 0, 2, 2, 60.01, 60},
      {"source stays", kSource, 0, 2, 1, 60, 60},
      {"vent stays", kVent, 0, 2, 1, 60, 60},
  };
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    testing::placeContact(s, 1, c.signature, 60, 60, 100);
    s.contact_heading[1] = c.heading;
    s.contact_speed[1] = c.speed;
    s.contact_speed_factor[1] = c.factor;
    sea.phase();
    // Floats near 60 are about 3.8e-6 apart, so this tolerance accepts little more than the
    // nearest one.
    EXPECT_NEAR(s.contact_north[1], c.want_north, 2e-6) << c.what;
    EXPECT_NEAR(s.contact_east[1], c.want_east, 2e-6) << c.what;
    // The factor is good for one step: the motion uses it and it returns to 1 unless the contact
    // reacts again.
    EXPECT_EQ(s.contact_speed_factor[1], 1.0f) << c.what;
  }
}

// With the floor at 100 m and the contact at 95 m, each step ends in half a turn. The heading goes
// from 1 to 4.14159 and then to 7.28318, which less a full turn is about 1 again.
TEST(ContactPhase, ContactNearTheSeafloorShufflesBackAndForth) {
  Sea sea;
  testing::Rig& rig = sea.rig;
  SimState& s = rig.s();
  s.depth_grid.fill(100);
  testing::placeContact(s, 1, kCruiser, 60, 60, 95);
  s.contact_heading[1] = 1;
  s.contact_speed[1] = 2;
  sea.phase();
  const float turned = static_cast<float>(1 + 3.14159);
  EXPECT_EQ(s.contact_heading[1], turned);
  // Shows the order within a step: the contact moves on its old heading first and turns
  // afterwards. Turning first would have taken it south.
  EXPECT_GT(s.contact_north[1], 60.0f);
  sea.phase();
  // Turned again, past a full circle, and back where it started.
  EXPECT_EQ(s.contact_heading[1],
            static_cast<float>(static_cast<float>(turned + 3.14159) - 2.0 * s.pi));
  EXPECT_NEAR(s.contact_north[1], 60, 1e-5);
  EXPECT_NEAR(s.contact_east[1], 60, 1e-5);
}

TEST(ContactPhase, ContactOverLandStrands) {
  Sea sea;
  testing::Rig& rig = sea.rig;
  SimState& s = rig.s();
  // Land fills a patch of five by five cells, so the half metre moved in the step cannot bring the
  // contact back over water.
  for (int e = 58; e <= 62; ++e) {
    for (int n = 58; n <= 62; ++n) s.depth_grid[gridIndex(e, n)] = -5;
  }
  testing::placeContact(s, 1, kCruiser, 60, 60, 0);
  s.contact_speed[1] = 2;
  sea.phase();
  EXPECT_EQ(s.contact_speed[1], 0.0f);
  EXPECT_EQ(s.contact_base_speed[1], 0.0f);
}

// A plain source neither steers nor wanders, so only the wrap can change its heading. From 13 a
// single full turn leaves about 6.72, still above a full turn.
TEST(ContactPhase, HeadingPastAFullTurnIsBroughtBackOnce) {
  struct Case {
    float heading, want;
  };
  const Case cases[] = {
      {7, static_cast<float>(7 - 2.0 * 3.141593f)},
      {13, static_cast<float>(13 - 2.0 * 3.141593f)},  // once only
      {-1, -1},                                         // negative headings stay
  };
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    testing::placeContact(rig.s(), 1, kSource, 60, 60, 100);
    rig.s().contact_heading[1] = c.heading;
    sea.phase();
    EXPECT_EQ(rig.s().contact_heading[1], c.want) << c.heading;
  }
}

// The new heading is the bearing of the centre plus a scatter of up to one radian either way: a
// draw of 0.25 gives 2 * 0.25 - 1 = -0.5 radian.
TEST(ContactPhase, AtTheEdgeAContactHeadsBackTowardsTheCentre) {
  struct Case {
    const char* what;
    float north, east;
    double want_bearing;
  };
  const Case cases[] = {
      {"south edge", 1.5f, 50, 0},
      {"east edge", 50, 98.5f, 270},
      {"north edge", 98.5f, 50, 180},
  };
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    testing::Rig reference;
    testing::placeContact(rig.s(), 1, kSource, c.north, c.east, 100);
    sea.phase();
    // The reference must make its draws in the loop's order, the noise level before the edge
    // heading, or r would be the wrong number.
    reference.term.random01();  // the contact's noise level
    const double r = reference.term.random01();
    EXPECT_NEAR(rig.s().bearing, c.want_bearing, 1e-3) << c.what;
    EXPECT_EQ(rig.s().contact_heading[1],
              static_cast<float>(rig.s().bearing / 57.29578 + (2 * r - 1)))
        << c.what;
    // Equal states show that the step made exactly these two draws.
    EXPECT_EQ(rig.term.randomState(), reference.term.randomState()) << c.what;
  }
}

TEST(ContactPhase, NegativeEdgeHeadingIsKeptAndSteersAsItIs) {
  Sea sea;
  testing::Rig& rig = sea.rig;
  // Start where the edge draw comes out below one half, so the heading
  // towards the centre (north) minus up to a radian is negative.
  int skip = 0;
  // Tries ever longer skips on a new rig. The extra draw in skip + 1 stands for the noise level,
  // so the number tested is the one the edge heading will use.
  for (;; ++skip) {
    testing::Rig probe;
    skipDraws(probe, skip + 1);
    if (probe.term.random01() < 0.5f) break;
  }
  SimState& s = rig.s();
  // Skips one draw fewer than the probe did, because the phase itself makes the noise draw.
  skipDraws(rig, skip);
  testing::placeContact(s, 1, kCruiser, 1.5f, 50, 100);
  s.contact_speed[1] = 2;
  sea.phase();
  // Read before the second step, which moves on this heading but may then replace it, as the
  // contact is still at the edge.
  const float heading = s.contact_heading[1];
  ASSERT_LT(heading, 0.0f);
  const float north = s.contact_north[1];
  sea.phase();
  EXPECT_NEAR(s.contact_north[1], north + std::cos(heading) * 0.005, 4e-6);
  EXPECT_NEAR(s.contact_east[1], 50 + std::sin(heading) * 0.005, 4e-6);
}

// A contact that hears the vehicle takes the bearing from vehicle to contact as its heading, which
// leads away; above 3 m/s half a turn is added and it closes in. While closing it also changes
// depth by 0.2 m a step towards the vehicle, from 150 to 149.8, unless it is within a metre of
// that depth or too near the seafloor.
TEST(ContactPhase, ReactingContactsFleeOrApproachWhenTheyHearTheVehicle) {
  struct Case {
    const char* what;
    float signature, speed, contact_depth, own_depth, east_offset;
    float active_on, pods;
    bool want_heard;
    bool want_approach;
    float want_depth;
  };
  const Case cases[] = {
      {"3 m/s flees", kCruiser, 3, 150, 100, 1, 0, 0, true, false, 150},
      {"3.01 m/s approaches and rises", kCruiser, 3.01f, 150, 100, 1, 0, 0, true, true, 149.8f},
      {"3.01 m/s approaches and dives", kCruiser, 3.01f, 50, 100, 1, 0, 0, true, true, 50.2f},
      {"dives while 15 m clear of the seafloor", kCruiser, 3.01f, 984, 990, 1, 0, 0, true, true,
       984.2f},
      {"stops 15 m above the seafloor", kCruiser, 3.01f, 985.5f, 990, 1, 0, 0, true, true,
       985.5f},
      {"within a metre of the vehicle's depth", kCruiser, 3.01f, 100.5f, 100, 1, 0, 0, true,
       true, 100.5f},
      {"wanderer", kWanderer, 3.01f, 150, 100, 1, 0, 0, true, true, 149.8f},
      {"signature inside the band", 9.0e-05f, 3.01f, 150, 100, 1, 0, 0, true, true, 149.8f},
      {"signature outside the band", 8.0e-05f, 3.01f, 150, 100, 1, 0, 0, false, false, 150},
      {"plain source", kSource, 3.01f, 150, 100, 1, 0, 0, false, false, 150},
      {"too far to hear", kCruiser, 3.01f, 150, 100, 20, 0, 0, false, false, 150},
      {"active sonar carries further", kCruiser, 3.01f, 150, 100, 19, 1, 0, true, true, 149.8f},
      {"loud pods carry further", kCruiser, 3.01f, 150, 100, 19, 0, 1500000, true, true,
       149.8f},
  };
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    s.depth = c.own_depth;
    s.active_sonar_on = c.active_on;
    // The power is split evenly over the three pods, so the case states their total.
    s.left_pod_power = c.pods / 3;
    s.centre_pod_power = c.pods / 3;
    s.right_pod_power = c.pods / 3;
    // Heading away from the vehicle's east-west line; the contact's own
    // motion then leaves it slightly north of due east.
    testing::placeContact(s, 1, c.signature, 50, 50 + c.east_offset, c.contact_depth);
    // A heading unlike both the fleeing and the approaching one, so that a contact which did not
    // hear keeps a recognisable 0.5.
    s.contact_heading[1] = 0.5f;
    s.contact_speed[1] = c.speed;
    sea.phase();
    if (c.want_heard) {
      const double turn = c.want_approach ? static_cast<float>(3.1415925) : 0.0;
      // Not exactly a quarter turn: the contact first moves up to 0.0075 units, which shifts its
      // bearing by about 0.0066 radians at an offset of one unit.
      EXPECT_NEAR(s.contact_bearing, 1.57, 0.01) << c.what;
      EXPECT_EQ(s.contact_heading[1], static_cast<float>(s.contact_bearing + turn)) << c.what;
      // The motion of this step has already used the old factor and reset it, so the 2 set by the
      // reaction speeds up the next step.
      EXPECT_EQ(s.contact_speed_factor[1], 2.0f) << c.what;
    } else {
      EXPECT_EQ(s.contact_heading[1], 0.5f) << c.what;
      EXPECT_EQ(s.contact_speed_factor[1], 1.0f) << c.what;
    }
    EXPECT_EQ(s.contact_depth[1], c.want_depth) << c.what;
  }
}

// The leak damage is not limited to the first touch: each of three steps adds to the rates, so the
// expected values build up. An obstacle makes no noise draw, a source makes one before the two for
// the leak.
TEST(ContactPhase, ContactWithinTenMetresRaisesALeakEveryStepAndObstaclesNeverShow) {
  struct Case {
    const char* what;
    float signature;
    int noise_draws;
  };
  const Case cases[] = {{"obstacle", kObstacle, 0}, {"source", kSource, 1}};
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    s.active_sonar_on = 1;
    s.water_depth = 1000;
    testing::placeContact(s, 1, c.signature, 50.08f, 50, 100);  // 8 m ahead
    testing::Rig reference;
    float want_rate[kLeakSlots] = {};
    for (int step = 0; step < 3; ++step) {
      sea.phase();
      skipDraws(reference, c.noise_draws);
      const double r = reference.term.random01();
      // A draw of 0.3 gives 2.9 and so leak 3; the next draw is the amount added to that leak's
      // rate.
      const int leak = static_cast<int>(std::nearbyint(r * 8 + 0.5));
      // Added in double and then stored as a float, so that the exact comparison below meets the
      // same rounding.
      want_rate[leak] = static_cast<float>(want_rate[leak] + reference.term.random01());
      EXPECT_EQ(s.leak_index, static_cast<float>(leak)) << c.what;
      for (int k = 0; k < kLeakSlots; ++k) EXPECT_EQ(s.leak_rate[k], want_rate[k]) << c.what;
      EXPECT_EQ(rig.term.randomState(), reference.term.randomState()) << c.what;
    }
    // Eight metres off with the active sonar on, an obstacle could hardly be easier to find, yet
    // it gets no detection, no view entry and no map mark.
    if (c.signature < 0) {
      EXPECT_EQ(s.contact_detected[1], 0);
      EXPECT_EQ(s.contact_view[1][0], 0.0f);
      EXPECT_EQ(rig.pixel(150, 338), 0);  // nothing on the map at its position
    } else {
      EXPECT_EQ(s.contact_detected[1], 1);
    }
  }
}

// Each vent in reach overwrites the anomaly, so the last one in the loop stands, whichever is
// nearer. At 60 m that is 300 * 0.4^3, about 19.2, and at 50 m 300 * 0.5^3 = 37.5.
TEST(ContactPhase, OfTwoVentsNearTheVehicleTheHigherIndexDecides) {
  struct Case {
    int near_index, far_index;
    double want_anomaly;
  };
  // Vents 50 m and 60 m east of the vehicle.
  const Case cases[] = {{3, 7, 300 * std::pow(1 - 0.60001, 3)},
                        {7, 3, 300 * std::pow(1 - 0.50001, 3)}};
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    testing::placeContact(s, c.near_index, kVent, 50, 50.5f, 100);
    testing::placeContact(s, c.far_index, kVent, 50, 50.6f, 100);
    sea.phase();
    EXPECT_NEAR(s.temperature_anomaly, c.want_anomaly, 0.001);
    if (c.near_index > c.far_index) {
      EXPECT_NEAR(s.temperature_anomaly, 37.5, 0.01);
    }
  }
}

// Closeness is (1 - range/100)^3, so 0.125 at 50 m. It gives 300 * 0.125 = 37.5 of heat and a flow
// of 45 * 0.125 = 5.625. The force is 1000 times the square of flow plus vertical speed, sinking
// being positive; when that sum is negative, only minus the flow is left.
TEST(VentEffects, HeatAndUpwellingWithinAHundredMetres) {
  struct Case {
    const char* what;
    float range, vertical_speed;
    double want_anomaly, want_force;
  };
  const Case cases[] = {
      {"out of reach", 100.5f, 0, 1, 2},  // left as they were
      {"right over it at rest", 0.001f, 0, 300, 2025000},
      {"50 m, at rest", 50, 0, 37.5, 5.625 * 5.625 * 1000},
      {"50 m, sinking", 50, 1, 37.5, 6.625 * 6.625 * 1000},
      {"50 m, rising faster than the flow", 50, -10, 37.5, -5.625},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    // Nonzero starting values show that beyond 100 m the routine leaves both results untouched
    // instead of clearing them.
    s.temperature_anomaly = 1;
    s.environment_force = 2;
    s.slant_range = c.range;
    s.vertical_speed = c.vertical_speed;
    applyVentEffects(rig.sim);
    EXPECT_NEAR(s.temperature_anomaly, c.want_anomaly, 0.01) << c.what;
    EXPECT_NEAR(s.environment_force, c.want_force, std::abs(c.want_force) * 1e-4) << c.what;
  }
}

TEST(VentEffects, ClosenessIsHeldAsAFloatBeforeHeatAndFlowAreFormed) {
  // (1 - range/100)^3 is kept as a 32-bit float; carried in double the
  // anomaly at 5.5 m would read 253.172592 and the flow at 12.7 m -29.940237.
  struct Case {
    float range, want_anomaly, want_force;
  };
  const Case cases[] = {{5.5f, 253.172577f, -37.9758873f}, {12.7f, 199.601593f, -29.940239f}};
  for (const Case& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    s.slant_range = c.range;
    // The flow never exceeds 45, so at this speed the force is minus the flow alone and shows the
    // rounding of the closeness directly.
    s.vertical_speed = -100;  // rising faster than the flow: no drag term
    applyVentEffects(rig.sim);
    EXPECT_EQ(s.temperature_anomaly, c.want_anomaly) << c.range;
    EXPECT_EQ(s.environment_force, c.want_force) << c.range;
  }
}

// The range is kept in grid units, 0.6 for 60 m. The bearing is relative to the heading, in
// radians and signed, so a contact to port reads about -1.57 and not three quarters of a turn.
TEST(ContactPhase, KeepsRangeAndSignedRelativeBearingForTheSeafloorView) {
  struct Case {
    float heading, east_offset;
    double want_bearing;  // radians
  };
  const Case cases[] = {
      {0, 0.6f, 90 / 57.29578},
      {0, -0.6f, -90 / 57.29578},
      {1, 0.6f, (90 - 57.29578) / 57.29578},
  };
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    s.heading = c.heading;
    testing::placeContact(s, 1, kSource, 50, 50 + c.east_offset, 100);
    sea.phase();
    EXPECT_NEAR(s.contact_view[1][0], 0.6, 1e-5);
    // A hair short of abeam: the zero north offset is taken as 0.0001.
    EXPECT_NEAR(s.contact_view[1][1], c.want_bearing, 2e-4);
    EXPECT_EQ(s.contact_relative_bearing[1], s.contact_view[1][1]);
  }
}

// A change that adds, drops or reorders a draw shifts all later random results. Here the wanderer,
// the source and the obstacle take two draws each, 6 in all, and the waterfall adds 88 only when
// the passive sonar is on and a ping is due.
TEST(ContactPhase, RandomDrawsComeInLoopOrderThenTheWaterfall) {
  struct Case {
    const char* what;
    float passive_on, ping_due;
    int want_draws;
  };
  // Wanderer: 1 + noise 1; source at the edge: noise 1 + edge 1; obstacle
  // within 10 m: 2; twelve far obstacles: none; then 44 noise dots of two
  // draws each when the waterfall advances.
  const Case cases[] = {{"passive on, ping due", 1, 1, 6 + 88},
                        {"no ping", 1, 0, 6},
                        {"passive off", 0, 1, 6}};
  for (const Case& c : cases) {
    Sea sea;
    testing::Rig& rig = sea.rig;
    SimState& s = rig.s();
    s.passive_sonar_on = c.passive_on;
    s.ping_due = c.ping_due;
    testing::placeContact(s, 1, kWanderer, 60, 60, 100);
    testing::placeContact(s, 2, kSource, 1.5f, 50, 100);
    testing::placeContact(s, 3, kObstacle, 50.05f, 50, 100);
    testing::Rig reference;
    skipDraws(reference, c.want_draws);
    sea.phase();
    EXPECT_EQ(rig.term.randomState(), reference.term.randomState()) << c.what;
  }
}

TEST(ContactPhase, WandererTakesANewRandomHeadingOnARareDraw) {
  Sea sea;
  testing::Rig& rig = sea.rig;
  // Start where the wanderer's first draw comes out below 0.0001.
  testing::Rig reference;
  // Counts the draws before the first one below 0.0001. The reference itself has then consumed
  // that draw, so its next one is the fraction of a full turn for the new heading.
  int skip = 0;
  while (!(reference.term.random01() < 0.0001f)) ++skip;
  const double turn = reference.term.random01();
  reference.term.random01();  // the noise level
  // Leaves the rare draw as the next one, so the wanderer meets it first in its step.
  skipDraws(rig, skip);
  SimState& s = rig.s();
  testing::placeContact(s, 1, kWanderer, 60, 60, 100);
  sea.phase();
  // The draw is spread over a full circle: 0.25 would give a quarter turn.
  EXPECT_EQ(s.contact_heading[1], static_cast<float>(turn * 2 * s.pi));
  EXPECT_EQ(rig.term.randomState(), reference.term.randomState());
}

// The contact lies 12.34 units north, or 1234 m. Its readouts appear in the same step as the ping,
// which requires the display to come after the loop that stores the echo.
TEST(ContactPhase, ShowsTheSelectedContactAfterTheLoop) {
  Sea sea;
  testing::Rig& rig = sea.rig;
  SimState& s = rig.s();
  s.active_sonar_on = 1;
  s.selected_contact = 1;
  testing::placeContact(s, 1, kSource, 62.34f, 50, 100);
  sea.phase();
  EXPECT_EQ(s.contact_detected[1], 1);
  EXPECT_EQ(rig.text(7, 31, 8), "   1.234");
  EXPECT_EQ(rig.text(8, 31, 4), " 100");
}

}  // namespace
}  // namespace bathysim
