// Tests of the proximity sonar: the reach of the probes, the indicator in
// its colours, the profile points ahead and the depth profile strip.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "dynamics/dynamics.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// The colours of the lit pixels of a text cell.
std::set<int> inkOf(const testing::Rig& rig, int row, int column) {
  std::set<int> colours;
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (column - 1) * 8; x < column * 8; ++x)
      if (rig.pixel(x, y) != 0) colours.insert(rig.pixel(x, y));
  return colours;
}

// At 100 m in the middle of the sea, heading north over 1000 m of water,
// 100 m per grid unit, the sonar at half power: 500 m, probes every 50 m.
class ProximityTest : public ::testing::Test {
 protected:
  ProximityTest() {
    s().grid_scale = 100;
    s().north = 50;
    s().east = 50;
    s().depth = 100;
    s().water_depth = 1000;
    s().fathometer_on = 1;
    s().proximity_power = 0.5f;
    s().depth_grid.fill(1000);
  }
  SimState& s() { return rig.s(); }
  // Sets every node (e, n) to depth(e, n).
  void seafloor(const std::function<int(int, int)>& depth) {
    for (int n = 0; n <= 100; ++n)
      for (int e = 0; e <= 100; ++e) s().depth_grid[gridIndex(e, n)] = static_cast<int16_t>(depth(e, n));
  }
  // "<", "=", ">" and their colours.
  void expectIndicator(int port, int ahead, int starboard) {
    EXPECT_EQ(rig.text(8, 77, 3), "<=>");
    EXPECT_EQ(inkOf(rig, 8, 77), std::set<int>{port});
    EXPECT_EQ(inkOf(rig, 8, 78), std::set<int>{ahead});
    EXPECT_EQ(inkOf(rig, 8, 79), std::set<int>{starboard});
  }
  testing::Rig rig;
};

TEST_F(ProximityTest, FathometerOffSwitchesTheSonarOff) {
  s().fathometer_on = 0;
  s().depth_marker_y = 263;
  scanProximity(rig.sim);
  EXPECT_EQ(s().proximity_power, 0);
  EXPECT_EQ(s().proximity_range, 0);
  expectIndicator(9, 9, 9);
  EXPECT_EQ(s().depth_marker_y, 263);  // the strip is left alone
  EXPECT_EQ(rig.pixel(350, 240), 0);
}

TEST_F(ProximityTest, EachDirectionWarnsOfItsOwnSeafloor) {
  // Heading north: port is west, starboard east. Shallow water (105 m,
  // within 10 m of the hull) on one side only.
  struct Case {
    const char* what;
    std::function<int(int, int)> depth;
    int port, ahead, starboard;
  };
  const Case cases[] = {
      {"open water", [](int, int) { return 1000; }, 10, 10, 10},
      {"port", [](int e, int) { return e <= 49 ? 105 : 1000; }, 12, 10, 10},
      {"ahead", [](int, int n) { return n >= 51 ? 105 : 1000; }, 10, 12, 10},
      {"starboard", [](int e, int) { return e >= 51 ? 105 : 1000; }, 10, 10, 12},
      {"beyond the range", [](int, int n) { return n >= 56 ? 105 : 1000; }, 10, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seafloor(c.depth);
    scanProximity(rig.sim);
    EXPECT_EQ(s().proximity_range, 500);
    expectIndicator(c.port, c.ahead, c.starboard);
  }
}

TEST_F(ProximityTest, ReachGrowsWithPitch) {
  // 10 m below the hull, plus 50 x sin |pitch| (about 23.97 m at 0.5 rad).
  struct Case {
    float pitch;
    int seafloor;
    bool within_reach;
  };
  const Case cases[] = {
      {0, 110, true},     {0, 111, false},    {0.5f, 133, true},
      {0.5f, 134, false}, {-0.5f, 133, true}, {-0.5f, 134, false},
  };
  for (const Case& c : cases) {
    s().pitch = c.pitch;
    s().depth_grid.fill(static_cast<int16_t>(c.seafloor));
    scanProximity(rig.sim);
    const int colour = c.within_reach ? 12 : 10;
    expectIndicator(colour, colour, colour);
  }
}

TEST_F(ProximityTest, ProfilePointsFollowTheSeafloorAhead) {
  // Seafloor 400 m at the vehicle, deepening 10 m per grid unit along the
  // heading: probe k, 0.5 k grid units ahead, sees 400 + 5 k m.
  struct Case {
    float heading;
    std::function<int(int, int)> depth;
  };
  const Case cases[] = {
      {0, [](int, int n) { return 400 + 10 * (n - 50); }},
      {static_cast<float>(M_PI / 2), [](int e, int) { return 400 + 10 * (e - 50); }},
  };
  for (const Case& c : cases) {
    s().heading = c.heading;
    seafloor(c.depth);
    scanProximity(rig.sim);
    for (int k = 1; k <= 10; ++k)
      EXPECT_NEAR(s().profile_y[k], (400 + 5 * k) / 3.0 + 230, 1e-3) << c.heading << " " << k;
  }
}

TEST_F(ProximityTest, ProbingAheadStopsAtTheFirstPointWithinReach) {
  for (int k = 1; k <= 10; ++k) s().profile_y[k] = static_cast<float>(300 + k);
  // Deep to north 50, shallow from north 51: probe 1 (north 50.5) sees
  // 252.5 m, probe 2 is within reach.
  seafloor([](int, int n) { return n <= 50 ? 400 : 105; });
  scanProximity(rig.sim);
  EXPECT_NEAR(s().profile_y[1], 252.5 / 3 + 230, 1e-3);
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(s().profile_y[k], 300 + k) << k;
  // An obstacle at the first probe leaves all ten points.
  s().depth_grid.fill(105);
  scanProximity(rig.sim);
  EXPECT_NEAR(s().profile_y[1], 252.5 / 3 + 230, 1e-3);
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(s().profile_y[k], 300 + k) << k;
}

TEST_F(ProximityTest, StripShowsWaterColumnsProfileAndDepthTick) {
  s().water_depth = 600;  // y 430 under the vehicle
  seafloor([](int, int n) { return 400 + 10 * (n - 50); });
  scanProximity(rig.sim);
  EXPECT_FLOAT_EQ(s().floor_marker_y, 430);
  for (int y = 230; y <= 430; ++y) {
    if (y == 263) continue;  // the depth tick at 100 m
    EXPECT_EQ(rig.pixel(350, y), 1) << y;
  }
  EXPECT_EQ(rig.pixel(350, 431), 0);
  EXPECT_EQ(rig.pixel(300, 230), 1);
  EXPECT_EQ(rig.pixel(300, static_cast<int>(std::nearbyint(450 / 3.0 + 230))), 1);
  EXPECT_EQ(rig.pixel(349, 263), 12);
  EXPECT_EQ(rig.pixel(350, 263), 12);
  EXPECT_EQ(rig.text(15, 40, 4), "   0");
  EXPECT_EQ(inkOf(rig, 15, 43), std::set<int>{10});

  // The next step erases the profile and the tick's left pixel at the
  // positions they were drawn.
  eraseDepthMarker(rig.sim);
  eraseProfile(rig.sim);
  EXPECT_EQ(rig.pixel(349, 263), 0);
  for (int y = 240; y < 480; ++y)  // below the page label's text row
    for (int x = 301; x <= 349; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << " " << y;
}

TEST_F(ProximityTest, LaterPagesClampToTheStripTop) {
  // Page 1 starts at 300 m: the vehicle at 100 m and a 250 m seafloor lie
  // above the strip, so the tick is not drawn and the floor sits at y 230.
  s().profile_scroll = 1;
  s().water_depth = 250;
  s().depth_grid.fill(250);
  scanProximity(rig.sim);
  EXPECT_EQ(rig.text(15, 40, 4), " 300");
  EXPECT_EQ(s().floor_marker_y, 230);
  EXPECT_EQ(s().profile_y[10], 230);
  EXPECT_NEAR(s().depth_marker_y, 100 / 3.0 - 100 + 230, 1e-4);
  for (int y = 0; y < kScreenHeight; ++y) EXPECT_NE(rig.pixel(349, y), 12) << y;
  eraseDepthMarker(rig.sim);  // nothing to erase above the strip
}

}  // namespace
}  // namespace bathysim
