// The sound model between the vehicle and a contact: region connection,
// path geometry through the thermal layers, radiated power, received level,
// convergence zones and the vehicle's own noise.
#include <gtest/gtest.h>

#include <cmath>

#include "environment/environment.h"
#include "environment/quiet_sea.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A path of horizontal length `north_offset` metres (1 m per grid unit)
// from the vehicle at `own_depth` to a contact at `contact_depth`.
void setPath(SimState& s, double north_offset, double own_depth, double contact_depth) {
  // One metre per grid unit lets bearing_x be read directly as metres. The call overwrites
  // grid_scale, both bearing offsets and the vehicle depth, so it has to come after any setup that
  // fills in those fields.
  s.grid_scale = 1;
  s.bearing_x = static_cast<float>(north_offset);
  s.bearing_y = 0;
  s.path_own_depth = static_cast<float>(own_depth);
  s.path_contact_depth = static_cast<float>(contact_depth);
  s.depth = static_cast<float>(own_depth);
}

// The transmission of a crossed layer is angle * 0.8 / 1.57 for layer 1, and at this small angle
// it is also multiplied by the grazing factor: 0.08727 * 0.8 / 1.57 * 0.0308 = 0.00137. Layer 2 at
// 6000 m is not crossed and stays at exactly 1, so the product equals layer 1's share to the last
// bit.
TEST(PathGeometry, ShallowCrossingOfLayerOneIsCutByTheGrazingFactor) {
  testing::Rig rig;
  SimState& s = rig.s();
  s.layer1_depth = 150;
  s.layer2_depth = 6000;
  // A contact 5 degrees below the vehicle, seen from 1000 m away.
  const double t = std::tan(5.0 / 57.29578);
  // The angle is atan(depth difference / slant range), so a wanted tangent t needs a depth
  // difference of h * t / sqrt(1 - t * t), here about 87.8 m. That puts the contact near 187.8 m,
  // on the far side of the 150 m layer. The extra 0.001 m is the small offset that also keeps the
  // range above zero.
  const double h = 1000.001;
  setPath(s, 1000, 100, 100 + h * t / std::sqrt(1 - t * t));
  pathGeometry(rig.sim);
  EXPECT_NEAR(s.elevation_angle, -5.0 / 57.29578, 1e-6);
  EXPECT_NEAR(s.grazing_factor, 0.0308, 0.0001);
  EXPECT_NEAR(s.layer1_transmission, 0.00137, 0.00001);
  EXPECT_EQ(s.layer2_transmission, 1.0f);
  EXPECT_EQ(s.path_transmission, s.layer1_transmission);
}

TEST(PathGeometry, LayerTransmissionFollowsTheAngleOfThePath) {
  struct Case {
    const char* what;
    double north_offset, own_depth, contact_depth, layer1, layer2;
    double want_layer1, want_layer2;
  };
  // Straight up or down the path's angle is atan(1), not a right angle:
  // the angle is taken against the slant range.
  const double steep = std::atan(1.0);
  // At atan(1) = 0.7854 the expected factors are about 0.400 for layer 1 and 0.300 for layer 2,
  // giving 0.120 when both are crossed, with no grazing cut at this steepness. A path that only
  // touches a layer's depth does not count as crossing it.
  const Case cases[] = {
      {"no layer between", 500, 100, 120, 5000, 6000, 1, 1},
      {"ends exactly on layer 1", 500, 100, 150, 150, 6000, 1, 1},
      {"straight below across layer 1", 0, 100, 200, 150, 6000, steep * 0.8 / 1.57, 1},
      {"straight above across layer 2", 0, 300, 100, 5000, 200, 1, steep * 0.6 / 1.57},
      {"straight below across both", 0, 50, 400, 100, 200, steep * 0.8 / 1.57,
       steep * 0.6 / 1.57},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    s.layer1_depth = static_cast<float>(c.layer1);
    s.layer2_depth = static_cast<float>(c.layer2);
    setPath(s, c.north_offset, c.own_depth, c.contact_depth);
    pathGeometry(rig.sim);
    EXPECT_NEAR(s.layer1_transmission, c.want_layer1, 2e-6) << c.what;
    EXPECT_NEAR(s.layer2_transmission, c.want_layer2, 2e-6) << c.what;
    EXPECT_NEAR(s.path_transmission, c.want_layer1 * c.want_layer2, 2e-6) << c.what;
  }
}

TEST(PathGeometry, RangeIsTakenFromTheHorizontalDistanceHeldAsAFloat) {
  // The horizontal distance is kept as a 32-bit float before the slant range
  // is formed from it; carried in double the second range would come out
  // 365.882111 instead.
  struct Case {
    float north, east, grid_scale, depth_difference, want;
  };
  const Case cases[] = {
      {3, 4, 100, 123.4f, 515.003479f},
      {0.7f, 0.2f, 500, 37, 365.882141f},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    // Only the depths are wanted from this call. The scale and bearing offsets must be assigned
    // after it, since it resets them to 1 and 0.
    setPath(s, 0, 100, 100 + c.depth_difference);
    s.grid_scale = c.grid_scale;
    s.bearing_x = c.north;
    s.bearing_y = c.east;
    pathGeometry(rig.sim);
    // Compared exactly, because the float and double routes differ by only 0.00003 m. In the first
    // case 3 and 4 units at 100 m give 500 m across, before the depth difference is added in.
    EXPECT_EQ(s.slant_range, c.want) << c.north << " " << c.east;
  }
}

// Vehicle and contact share one point here. The angle is a quotient over the slant range, so the
// 0.001 m minimum keeps it at atan(0) = 0 instead of 0 / 0.
TEST(PathGeometry, RangeIsNeverZero) {
  testing::Rig rig;
  setPath(rig.s(), 0, 100, 100);
  pathGeometry(rig.sim);
  EXPECT_EQ(rig.s().slant_range, 0.001f);
  EXPECT_EQ(rig.s().elevation_angle, 0.0f);
}

// The result is the sign of the two region masks ANDed together: 3 & 2 = 2 gives 1, 3 & 4 = 0
// gives 0, and -32768 & -1 stays negative and gives -1. A contact off the grid, or a vehicle more
// than 5 m above the surface, yields 1 whatever the masks hold.
TEST(ZoneFactor, SoundPassesOnlyBetweenNodesSharingARegion) {
  struct Case {
    const char* what;
    float vehicle_north, vehicle_east, vehicle_depth, contact_north, contact_east;
    float want;
  };
  const Case cases[] = {
      {"shared region bit", 50, 50, 100, 10, 3, 1},
      {"no shared bit", 50, 50, 100, 10, 2, 0},
      {"2.5 rounds to the even node 2", 50, 50, 100, 10, 2.5f, 0},
      {"east 100.5 is still on the grid (node 100)", 50, 50, 100, 10, 100.5f, 0},
      {"east 100.6 is off the grid", 50, 50, 100, 10, 100.6f, 1},
      {"vehicle 5 m above the surface", 50, 50, -5, 10, 2, 0},
      {"vehicle more than 5 m above the surface", 50, 50, -6, 10, 2, 1},
      {"both masks negative", 70, 70, 100, 10, 60, -1},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    // gridIndex takes east before north. The masks are placed so that wrong rounding shows: east
    // 2.5 taken up to node 3 would find the shared bit and return 1 instead of 0.
    s.region_grid.fill(0);
    s.region_grid[gridIndex(50, 50)] = 3;
    s.region_grid[gridIndex(2, 10)] = 4;
    s.region_grid[gridIndex(3, 10)] = 2;
    s.region_grid[gridIndex(100, 10)] = 4;
    s.region_grid[gridIndex(60, 10)] = -1;
    s.region_grid[gridIndex(70, 70)] = -32768;
    s.north = c.vehicle_north;
    s.east = c.vehicle_east;
    s.depth = c.vehicle_depth;
    s.contact_north[1] = c.contact_north;
    s.contact_east[1] = c.contact_east;
    zoneFactor(rig.sim, 1);
    EXPECT_EQ(s.zone_factor, c.want) << c.what;
  }
}

// Level of contact 1 at the end of the path set up by the caller.
void hear(testing::Rig& rig) {
  // The geometry goes first so that the level is worked out for the current path. The zone factor
  // is not computed here; the caller's value is used as it stands.
  pathGeometry(rig.sim);
  sourceAndReceivedLevel(rig.sim, 1);
}

// The baseline for the level tests: a still contact with no layer in between and the region open.
// Water of 200 m is too shallow for convergence zones, so only the direct path contributes.
// setPath comes last because makeQuietSea sets a scale of 100 and would undo it.
void sourceAt1000m(testing::Rig& rig) {
  SimState& s = rig.s();
  testing::makeQuietSea(s);
  s.passive_sonar_on = 1;
  s.water_depth = 200;
  s.zone_factor = 1;
  testing::placeContact(s, 1, 8.7e-05f, 0, 0, 100);
  setPath(s, 1000, 100, 100);
}

TEST(ReceivedLevel, SourceAtOneKilometre) {
  testing::Rig rig;
  sourceAt1000m(rig);
  hear(rig);
  const SimState& s = rig.s();
  // A contact at rest still radiates 0.15 of its signature: 0.15 * 8.7e-05 = 1.305e-05. Spread
  // over a sphere of 1000 m radius that is 1.0385e-12, or 1.0385 in units of 1e-12, and 10 *
  // log10(1.0385) = 0.164 dB.
  EXPECT_NEAR(s.free_source_power, 1.305e-05, 1e-11);
  EXPECT_NEAR(s.received_intensity, 1.0385, 0.0001);
  EXPECT_NEAR(s.received_level, 0.164, 0.001);
  EXPECT_EQ(s.cz_enabled, 0.0f);
  EXPECT_EQ(s.noise_speed, s.speed);
}

TEST(ReceivedLevel, SilentOrBlockedPathsSitAtTheFloor) {
  struct Case {
    const char* what;
    float passive_on, zone_factor;
  };
  const Case cases[] = {
      {"passive sonar off", 0, 1},
      {"no shared region", 1, 0},
      {"negative region product", 1, -1},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    sourceAt1000m(rig);
    rig.s().passive_sonar_on = c.passive_on;
    rig.s().zone_factor = c.zone_factor;
    hear(rig);
    EXPECT_EQ(rig.s().received_level, -40.0f) << c.what;
    // Switching the sonar off zeroes the power and intensity as well; for a blocked path only the
    // level is checked.
    if (c.passive_on == 0) {
      EXPECT_EQ(rig.s().free_source_power, 0.0f);
      EXPECT_EQ(rig.s().received_intensity, 0.0f);
    }
  }
}

TEST(ReceivedLevel, RadiatedPowerOfFastAndCavitatingContacts) {
  struct Case {
    const char* what;
    float base_speed, speed_factor, depth;
    double want_cavitation, want_bonus, want_power;
  };
  // Widened from float literals so that the expected sums start from the same rounded values the
  // float state holds.
  const double sig = 8.7e-05f;
  const double bonus = 2.5e-06f;
  // Power is (signature + bonus) * speed^2 + 0.15 * signature + cavitation, with speed = base
  // speed * speed factor, so the last row gives 4^2 = 16. Cavitation begins above (20 + depth) /
  // 14: at 100 m that is 8.57, which speed 9 just exceeds.
  const Case cases[] = {
      {"slow and deep: neither", 1, 1, 0, 0, 0, 0.15 * sig + sig},
      {"fast at the surface", 10, 1, 0, (10 - 20.0 / 14) / 1800000, bonus,
       (sig + bonus) * 100 + 0.15 * sig + (10 - 20.0 / 14) / 1800000},
      // Above the surface the test takes the depth's size, the excess its sign.
      {"fast, 30 m above the surface", 10, 1, -30, (10 + 10.0 / 14) / 1800000, bonus,
       (sig + bonus) * 100 + 0.15 * sig + (10 + 10.0 / 14) / 1800000},
      {"just over the cavitation speed at 100 m", 9, 1, 100, (9 - 120.0 / 14) / 1800000, bonus,
       (sig + bonus) * 81 + 0.15 * sig + (9 - 120.0 / 14) / 1800000},
      {"reacting contact at double speed", 2, 2, 100, 0, 0, sig * 16 + 0.15 * sig},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    sourceAt1000m(rig);
    SimState& s = rig.s();
    s.contact_base_speed[1] = c.base_speed;
    s.contact_speed_factor[1] = c.speed_factor;
    // This changes the depth used for the contact's cavitation only; the sound path keeps the 100
    // m given by setPath.
    s.contact_depth[1] = c.depth;
    hear(rig);
    EXPECT_NEAR(s.cavitation_power, c.want_cavitation, 1e-12) << c.what;
    EXPECT_NEAR(s.fast_power_bonus, c.want_bonus, 1e-13) << c.what;
    EXPECT_NEAR(s.free_source_power, c.want_power, c.want_power * 1e-6) << c.what;
  }
}

// Extra intensity, in units of the free source power, that the convergence
// zones add at the given range and vehicle depth.
double zoneGain(double range, double own_depth, double contact_depth, float layer1,
                float layer2, float water_depth) {
  float direct = 0;
  float total = 0;
  float free_power = 0;
  // The same scene is run twice, first in 299 m of water, where no zone can form, and then at the
  // requested depth; the difference is the zones' share. A requested depth of exactly 299 would be
  // taken for the direct run and leave the total at zero.
  for (float water : {299.0f, water_depth}) {
    testing::Rig rig;
    sourceAt1000m(rig);
    SimState& s = rig.s();
    s.layer1_depth = layer1;
    s.layer2_depth = layer2;
    s.water_depth = water;
    setPath(s, range, own_depth, contact_depth);
    s.contact_depth[1] = static_cast<float>(contact_depth);
    hear(rig);
    (water == 299.0f ? direct : total) = s.received_intensity;
    free_power = s.free_source_power;
  }
  return (static_cast<double>(total) - direct) / free_power;
}

TEST(ConvergenceZones, AddIntensityOnlyFromTheLayerBands) {
  struct Case {
    const char* what;
    double range, own_depth, contact_depth;
    float layer1, layer2, water;
    double want_gain;
  };
  // Zones need at least 300 m of water and a range near a multiple of 40 km, the edge lying
  // between 1790 and 1800 m off. The vehicle must also be close to a layer: 5 m below it counts,
  // 20 m below does not. Layer 1's band gives nothing once the path crosses layer 2.
  const Case cases[] = {
      {"in the band of layer 2, 40 km", 40000, 205, 205, 5000, 200, 300, 353.7},
      {"in the band of layer 2, 80 km", 80000, 205, 205, 5000, 200, 300, 198.95},
      {"1790 m off the zone", 41790, 205, 205, 5000, 200, 300, 282.2},
      {"1800 m off the zone", 41800, 205, 205, 5000, 200, 300, 0},
      {"in the band of layer 1, layer 2 not crossed", 40000, 105, 105, 100, 6000, 300, 353.7},
      {"in the band of layer 1, layer 2 crossed", 40000, 105, 1000, 100, 150, 300, 0},
      {"in neither band", 40000, 120, 120, 100, 200, 300, 0},
      {"water under 300 m", 40000, 205, 205, 5000, 200, 299.9f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(zoneGain(c.range, c.own_depth, c.contact_depth, c.layer1, c.layer2, c.water),
                c.want_gain, 0.1)
        << c.what;
  }
}

TEST(OwnNoise, GrowsWithSpeedAndSeaStatePlusOneRandomDraw) {
  struct Case {
    float speed, sea_state;
    double want_without_draw;
  };
  // The expected level is 1.143^|speed| - 11 + (1.55^sea - 1) / 4. At rest in a calm sea this is 1
  // - 11 + 0 = -10, and a sea state of 2 adds about 0.35.
  const Case cases[] = {
      {0, 0, -10},
      {-5, 0, std::pow(1.143, 5) - 11},  // the speed's size counts, astern too
      {0, 2, -10 + (1.55 * 1.55 - 1) / 4},
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    // Both rigs start from the same random state, so one draw from the untouched rig reproduces
    // the value that went into the noise.
    testing::Rig reference;
    rig.s().noise_speed = c.speed;
    rig.s().sea_state = c.sea_state;
    addConvergenceZonesAndNoise(rig.sim);
    const double r = reference.term.random01();
    EXPECT_NEAR(rig.s().noise_level, c.want_without_draw + r, 2e-6) << c.speed << " " << c.sea_state;
    EXPECT_EQ(rig.term.randomState(), reference.term.randomState());  // exactly one draw
  }
}

}  // namespace
}  // namespace bathysim
