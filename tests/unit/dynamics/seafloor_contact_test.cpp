// Seafloor contact and leaks: clearance, gentle and hard contacts with their
// random draws, damage, settling, the dive rate on the bottom, deep leaks and
// the LEAKS numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::cellColour;
using testing::drawsSince;
using testing::Rig;
using testing::trimStill;

// Over a flat seafloor 100 m down, having just moved from north 50 to 50.5.
void overFlatBottom(SimState& s) {
  // Must come first: trimStill fills the grid with 1000 m and puts north and east at 50, and the
  // lines below replace those values.
  trimStill(s);
  s.depth_grid.fill(100);
  // The half-unit gap between previous and present north makes an undone move visible: north reads
  // 50 when the contact puts the vehicle back and 50.5 when it does not.
  s.previous_north = 50;
  s.north = 50.5f;
  s.previous_east = s.east = 50;
}

// Damage lands in a slot picked at random, so callers look at the total over all the slots: above
// 0 means some leak was started.
float sumOfLeakRates(const SimState& s) {
  float sum = 0;
  for (float rate : s.leak_rate) sum += rate;
  return sum;
}

// Contact begins where the clearance, 100 m of water less 0.25 m and the depth for a level hull,
// is 0 or less: 99.75 m touches. The draw count tells the three outcomes apart: 1 for a gentle
// touch, 3 for a hard contact that undoes the move, 5 when damage is added.
TEST(SeafloorContact, GentleHardAndDamagingContacts) {
  struct Case {
    const char* what;
    float depth, previous_depth, pitch, speed, dive_rate;
    int draws;
    bool undone, damaged;
    float want_depth;
  };
  const Case cases[] = {
      {"clear of the bottom", 50, 49, 0, 1, 0.5f, 0, false, false, 50},
      {"exactly 0 clearance is contact", 99.75f, 99.5f, 0, 0, 0, 1, false, false, 99.75f},
      {"touch at 0.4 m/s is gentle", 100.1f, 99.9f, 0, 0.4f, 0, 1, false, false, 99.75f},
      {"gentle, pitched hull", 100, 99.9f, 0.5f, 0.4f, -0.1f, 1, false, false,
       static_cast<float>(99.75 - std::sin(0.5f))},
      {"sinking at 0.2 m/s: hard but harmless", 100.05f, 99.7f, 0, 0.25f, 0.2f, 3, true, false,
       99.75f},
      {"1.5 m/s damages", 100.5f, 99, 0, 1.5f, 0, 5, true, true, 99.75f},
      {"dive rate 1.3 m/s damages", 100.05f, 99.7f, 0, 0.2f, 1.3f, 5, true, true, 99.75f},
      {"far inside stays at the previous depth", 115, 105, 0, 1.5f, 0, 5, true, true, 105},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    overFlatBottom(s);
    s.depth = c.depth;
    s.previous_depth = c.previous_depth;
    s.pitch = c.pitch;
    s.speed = c.speed;
    s.dive_rate = c.dive_rate;
    // This differs from the speed in each case, so the check after an undone move can tell a speed
    // taken from the horizontal speed from one left unchanged.
    s.horizontal_speed = 0.7f;
    s.vertical_speed = c.dive_rate;
    // Small nonzero rates, so that clearing them shows. A harmless hard contact keeps them; only
    // damage sets them to 0.
    s.pitch_rate = s.turn_rate = s.acceleration = s.vertical_acceleration = 0.01f;
    // A copy of the generator's state. drawsSince steps the copy forward until it matches the live
    // one, so the count needs no hook in the routine.
    const Terminal before = rig.term;
    checkSeafloorContact(rig.sim);
    EXPECT_EQ(s.water_depth, 100) << c.what;
    EXPECT_EQ(drawsSince(before, rig.term), c.draws) << c.what;
    // In these cases each contact makes at least one draw, so a nonzero draw count doubles as the
    // expected contact flag.
    EXPECT_EQ(s.on_bottom, c.draws > 0 ? 1 : 0) << c.what;
    EXPECT_FLOAT_EQ(s.depth, c.want_depth) << c.what;
    EXPECT_EQ(s.north, c.undone ? 50 : 50.5f) << c.what;
    if (c.undone) {
      EXPECT_EQ(s.vertical_speed, 0) << c.what;
      EXPECT_EQ(s.speed, 0.7f) << c.what << ": the horizontal speed is what is left";
      EXPECT_EQ(s.horizontal_speed, 0.7f) << c.what;
    } else {
      EXPECT_EQ(s.speed, c.speed) << c.what;
    }
    EXPECT_EQ(sumOfLeakRates(s) > 0, c.damaged) << c.what;
    EXPECT_EQ(s.pitch_rate, c.damaged ? 0 : 0.01f) << c.what;
    EXPECT_EQ(s.acceleration, c.damaged ? 0 : 0.01f) << c.what;
  }
}

// Repeats the generator's sequence on a copy to predict which slot is hit and how hard. The first
// three draws belong to the hard contact, the fourth picks the slot and the fifth scales the rate.
TEST(SeafloorContact, DamageGoesToTheLeakOfTheFourthDraw) {
  Rig rig;
  SimState& s = rig.s();
  overFlatBottom(s);
  s.depth = 100.5f;
  s.previous_depth = 99;
  s.speed = 1.5f;
  s.dive_rate = 0.3f;
  Terminal probe = rig.term;
  for (int i = 0; i < 3; ++i) probe.random01();
  // Maps a draw to a slot number from 1 to 8: a draw of 0.3 gives 0.3 * 8 + 0.5 = 2.9, which
  // rounds to slot 3.
  const double index = std::nearbyint(probe.random01() * 8.0 + 0.5);
  const double r = probe.random01();
  checkSeafloorContact(rig.sim);
  EXPECT_EQ(s.leak_index, index);
  // The 1.8 is the speed of 1.5 plus the dive rate of 0.3. Its square over 18 is 0.01, so the rate
  // is a hundredth of the fifth draw.
  EXPECT_FLOAT_EQ(s.leak_rate[static_cast<int>(index)],
                  static_cast<float>(r * std::pow(1.8 / 18, 2)));
}

// Settling lifts the hull by the full sine of the pitch, but the clearance takes off only half of
// it. With a pitch of 0.5 the hull settles near 99.27 m, and the next check finds about 0.24 m of
// clearance and ends the contact without a draw.
TEST(SeafloorContact, SettledPitchedHullFloatsFreeAtTheNextStep) {
  Rig rig;
  SimState& s = rig.s();
  overFlatBottom(s);
  s.depth = 100;
  s.pitch = 0.5f;
  checkSeafloorContact(rig.sim);
  ASSERT_EQ(s.on_bottom, 1);
  const Terminal before = rig.term;
  checkSeafloorContact(rig.sim);
  EXPECT_NEAR(s.bottom_clearance, 0.5 * std::sin(0.5), 1e-5);
  EXPECT_EQ(s.on_bottom, 0);
  EXPECT_EQ(drawsSince(before, rig.term), 0);
}

TEST(SeafloorContact, OffTheGridTheWaterIs800mDeep) {
  Rig rig;
  SimState& s = rig.s();
  overFlatBottom(s);
  // The grid holds 100 m throughout, so a water depth of 800 can only be the value used outside
  // it.
  s.north = 120;
  checkSeafloorContact(rig.sim);
  EXPECT_EQ(s.water_depth, 800);
  EXPECT_FLOAT_EQ(s.bottom_clearance, 800 - 0.25f - 100);
}

TEST(DiveRate, IsHeldAtZeroOnlyForASinkingHullOnTheBottom) {
  struct Case {
    float on_bottom, vertical_speed, want_dive_rate, want_vertical_speed;
  };
  const Case cases[] = {
      {1, 0.5f, 0, 0},  // lying on the bottom stops the sinking altogether
      {1, -0.5f, -0.5f, -0.5f},
      {0, 0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.on_bottom = c.on_bottom;
    s.vertical_speed = c.vertical_speed;
    updateDiveRate(rig.sim);
    EXPECT_EQ(s.dive_rate, c.want_dive_rate);
    EXPECT_EQ(s.vertical_speed, c.want_vertical_speed);
  }
}

// At 20000 m a started leak takes three draws; with the slot already full the last one is not
// made, so the two counts also pin where the routine stops.
TEST(DeepLeaks, DrawOnlyFrom10000mAndStartALeakWhenDrawnSo) {
  struct Case {
    float depth, leak_water;
    int draws;
    bool leak;
  };
  const Case cases[] = {
      {5000, 0, 0, false},
      {9999.9f, 0, 0, false},
      {20000, 0, 3, true},   // so deep a leak starts at once
      {20000, 1, 2, false},  // a leak already full to its capacity takes no more damage
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.depth = c.depth;
    // Fills all the slots alike, because the slot that will be drawn is not known beforehand.
    s.leak_water.fill(c.leak_water);
    const Terminal before = rig.term;
    startDeepLeaks(rig.sim);
    EXPECT_EQ(drawsSince(before, rig.term), c.draws) << c.depth;
    EXPECT_EQ(sumOfLeakRates(s) > 0, c.leak) << c.depth;
  }
  // At 10000 m the one draw rarely starts a leak.
  Rig rig;
  rig.s().depth = 10000;
  Terminal probe = rig.term;
  // Guards the premise: a first draw above this limit could start a leak, and the single draw
  // expected below would no longer hold.
  ASSERT_LT(probe.random01(), 0.999996f);
  const Terminal before = rig.term;
  startDeepLeaks(rig.sim);
  EXPECT_EQ(drawsSince(before, rig.term), 1);
  EXPECT_EQ(sumOfLeakRates(rig.s()), 0);
}

// Slot 3 has damage but no capacity and slot 5 has both, which separates the colour of a number,
// set by damage, from the water taken in, bounded by capacity.
TEST(Leaks, NumbersShowDamageAndWaterStaysWithinCapacity) {
  Rig rig;
  SimState& s = rig.s();
  s.depth = 100;
  s.leak_rate[3] = 1e-6f;
  s.leak_rate[5] = 1e-6f;
  s.leak_capacity[5] = 1000;
  updateLeaks(rig.sim);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(rig.text(16 + k, 75, 1), std::string(1, static_cast<char>('0' + k)));
    // Colour 12 marks a damaged leak and 10 an intact one. Leak k sits on row 16 + k, so the eight
    // numbers fill rows 17 to 24.
    EXPECT_EQ(cellColour(rig, 16 + k, 75), (k == 3 || k == 5) ? 12 : 10) << "leak " << k;
  }
  EXPECT_EQ(s.leak_water[3], 0);  // no capacity: no water
  // A single update already reaches the capacity, so the exact 1000 shows that the inflow is cut
  // off there.
  EXPECT_EQ(s.leak_water[5], 1000);
  EXPECT_EQ(s.leak_water[0], 0);  // leak 0 is never filled or shown
}

}  // namespace
}  // namespace bathysim
