// The seafloor depth query: bilinear interpolation inside the usable nodes,
// 800 m outside, and the integer parts left behind for the map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "environment/environment.h"

namespace bathysim {
namespace {

// A sloping seafloor, depth = east + 100 north, on which the interpolation
// is exact.
SimState slopingSea() {
  SimState s;
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) s.depth_grid[gridIndex(e, n)] = static_cast<int16_t>(e + 100 * n);
  }
  return s;
}

float depthAt(SimState& s, float east, float north) {
  s.query_east = east;
  s.query_north = north;
  seafloorDepthAt(s);
  return s.query_depth;
}

TEST(SeafloorDepth, InterpolatesInsideAndGives800Outside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float east, north;
    float depth;
  };
  const Case cases[] = {
      {2.0f, 2.0f, 202.0f},      // exactly on the first usable node
      {98.5f, 50.0f, 5098.5f},   // between the last usable node and node 99
      {50.25f, 98.75f, 9925.25f},
      {1.99f, 50.0f, 800.0f},    // nodes 0 and 1 never enter a depth
      {99.0f, 50.0f, 800.0f},    // nor does node 99 as a lower corner
      {50.0f, 99.0f, 800.0f},
      {-0.5f, 50.0f, 800.0f},
      {50.0f, -3.0f, 800.0f},
      {1e30f, 50.0f, 800.0f},
      {nan, 50.0f, 800.0f},
      {50.0f, nan, 800.0f},
  };
  SimState s = slopingSea();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "east " << c.east << ", north " << c.north);
    EXPECT_EQ(depthAt(s, c.east, c.north), c.depth);
  }
}

TEST(SeafloorDepth, LeavesIntegerAndFractionalParts) {
  SimState s = slopingSea();
  const float depth = depthAt(s, 12.7f, 30.2f);
  EXPECT_EQ(s.query_east, 12.0f);
  EXPECT_EQ(s.query_north, 30.0f);
  EXPECT_EQ(s.query_frac_east, 12.7f - 12.0f);
  EXPECT_EQ(s.query_frac_north, 30.2f - 30.0f);
  EXPECT_NEAR(depth, 3032.7, 1e-3);
  // Outside too: floor of -0.5 is -1, and the map reads these parts.
  depthAt(s, -0.5f, 100.25f);
  EXPECT_EQ(s.query_east, -1.0f);
  EXPECT_EQ(s.query_north, 100.0f);
  EXPECT_EQ(s.query_frac_east, 0.5f);
  EXPECT_EQ(s.query_frac_north, 0.25f);
}

// Each corner of the cell carries its own weight, and land (negative
// depth) interpolates like any other value.
TEST(SeafloorDepth, CornerWeightsAndLand) {
  SimState s;
  s.depth_grid[gridIndex(10, 20)] = 400;
  EXPECT_EQ(depthAt(s, 10.25f, 20.5f), 400.0f * 0.75f * 0.5f);  // lower corner
  EXPECT_EQ(depthAt(s, 9.25f, 20.5f), 400.0f * 0.25f * 0.5f);   // as east neighbour
  EXPECT_EQ(depthAt(s, 10.25f, 19.5f), 400.0f * 0.75f * 0.5f);  // as north neighbour
  EXPECT_EQ(depthAt(s, 9.25f, 19.5f), 400.0f * 0.25f * 0.5f);   // as far corner

  s.depth_grid[gridIndex(10, 20)] = -5;
  s.depth_grid[gridIndex(11, 20)] = 15;
  EXPECT_EQ(depthAt(s, 10.0f, 20.0f), -5.0f);
  EXPECT_EQ(depthAt(s, 10.25f, 20.0f), 0.0f);
  EXPECT_EQ(depthAt(s, 10.125f, 20.0f), -2.5f);
}

}  // namespace
}  // namespace bathysim
