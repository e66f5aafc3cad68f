// Tests of the map view: projection, depth bands, sample coverage, grid
// dots, and the bearing line's ends.
#include "panel/map/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "support/test_support.h"

namespace bathysim {
namespace {

using Pixel = std::pair<int, int>;  // (x, y)

// Every pixel of the screen in `colour`.
std::set<Pixel> pixelsOf(const testing::Rig& rig, int colour) {
  std::set<Pixel> found;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (rig.pixel(x, y) == colour) found.insert({x, y});
  return found;
}

int round(double v) { return static_cast<int>(std::nearbyint(v)); }

class MapViewTest : public ::testing::Test {
 protected:
  MapViewTest() {
    s().map_zoom = 6;
    s().depth_grid.fill(800);  // below every coloured band
  }
  SimState& s() { return rig.s(); }
  testing::Rig rig;
};

TEST_F(MapViewTest, ProjectsWholeAndCentredMaps) {
  struct Case {
    float centred, zoom, centre_north, centre_east;
    double north, east, x, y;
  };
  const Case cases[] = {
      {0, 6, 0, 0, 0, 0, 0, 450},
      {0, 6, 0, 0, 50, 50, 150, 338.5},
      {0, 6, 0, 0, 98.21, 2, 6, 450 - 2.23 * 98.21},
      {0, 50, 20, 20, 10, 30, 90, 427.7},  // the whole map ignores zoom and centre
      {1, 6, 50, 50, 50, 50, 151, 340},
      {1, 6, 50, 50, 51, 52, 163, 340 - 0.743333 * 6},
      {1, 1, 50, 50, 0, 0, 101, 340 + 50 * 0.743333},
      {1, 50, 40, 60, 37, 63, 301, 340 + 3 * 0.743333 * 50},
  };
  for (const Case& c : cases) {
    s().map_centred = c.centred;
    s().map_zoom = c.zoom;
    s().map_centre_north = c.centre_north;
    s().map_centre_east = c.centre_east;
    const MapPoint p = mapProject(s(), c.north, c.east);
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(c.x)) << c.centred << " " << c.north << " " << c.east;
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(c.y)) << c.centred << " " << c.north << " " << c.east;
  }
}

TEST_F(MapViewTest, DepthBandsAndTheirBoundaries) {
  const std::pair<double, int> cases[] = {
      {-5, 7},       {0, 7},        {0.01, 9},    {15.2393, 9}, {15.24, 0},
      {30.4785, 0},  {30.48, 9},    {76, 9},      {76.01, 0},   {152, 0},
      {152.01, 1},   {229, 1},      {229.01, 0},  {305, 0},     {305.01, 1},
      {381, 1},      {381.01, 0},   {457, 0},     {457.01, 1},  {533, 1},
      {533.01, 0},   {610, 0},      {610.01, 1},  {686, 1},     {686.01, 0},
      {800, 0},      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& [depth, colour] : cases) EXPECT_EQ(mapDepthColour(depth), colour) << depth;
}

TEST_F(MapViewTest, WholeMapCoversTheWindowOverTheUsableGrid) {
  s().depth_grid.fill(10);  // light blue wherever there is seafloor
  drawMap(rig.sim);
  const std::set<Pixel> blue = pixelsOf(rig, 9);
  std::set<int> columns, rows;
  for (const auto& [x, y] : blue) {
    columns.insert(x);
    rows.insert(y);
  }
  // East 2 (x 6) up to the last sample below east 99 (x 296); north 2 up
  // to about 98.21, where the samples reach the window top.
  EXPECT_EQ(*columns.begin(), 6);
  EXPECT_EQ(*columns.rbegin(), 296);
  EXPECT_EQ(columns.size(), 291u);
  EXPECT_EQ(*rows.begin(), 231);
  EXPECT_EQ(*rows.rbegin(), 446);
  EXPECT_EQ(rows.size(), 216u);
  // Only grid dots share the window with the seafloor.
  EXPECT_EQ(blue.size() + pixelsOf(rig, 8).size(), 291u * 216u);
}

TEST_F(MapViewTest, WholeMapGridDots) {
  drawMap(rig.sim);
  std::set<Pixel> expected;
  for (int k = 10; k <= 90; k += 10) {
    for (double y = 232; y <= 446; y += 2.25) expected.insert({3 * k, round(y)});
    // Rows at 450 - 22.3 k / 10 (338.5 for north 50 rounds to 338).
    const float row = static_cast<float>(450 - 2.23 * k);
    for (int x = 6; x <= 296; x += 3) expected.insert({x, round(row)});
  }
  EXPECT_EQ(pixelsOf(rig, 8), expected);
  EXPECT_EQ(expected.count({6, 338}), 1u);
}

TEST_F(MapViewTest, CentredMapAtZoom50DotsEvery37AndAHalfAnd50Pixels) {
  s().map_centred = 1;
  s().map_zoom = 50;
  s().map_centre_north = 48;
  s().map_centre_east = 48;
  drawMap(rig.sim);
  // East line 50 at x 251, north line 50 at y 340 - 2 x 0.743333 x 50.
  std::set<Pixel> expected;
  for (int y : {232, 270, 307, 344, 382, 420}) expected.insert({251, y});
  const int row = round(340 - 2 * 0.743333 * 50);
  for (int x = 6; x <= 296; x += 50) expected.insert({x, row});
  EXPECT_EQ(pixelsOf(rig, 8), expected);
}

TEST_F(MapViewTest, CentredMapAtZoom1ShowsTheWholeSeaAroundTheCentre) {
  s().depth_grid.fill(10);
  s().map_centred = 1;
  s().map_zoom = 1;
  s().map_centre_north = 50;
  s().map_centre_east = 50;
  drawMap(rig.sim);
  int left = 999, right = -1, top = 999, bottom = -1;
  for (const auto& [x, y] : pixelsOf(rig, 9)) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // One sample per grid unit: east and north 2..98 around (151, 340).
  EXPECT_EQ(left, 103);
  EXPECT_EQ(right, 199);
  EXPECT_EQ(top, round(340 - 48 * 0.743333));
  EXPECT_EQ(bottom, round(340 + 48 * 0.743333));
  // Vertical grid dots every 0.75 pixel make solid lines.
  for (int y = 232; y <= 446; ++y) EXPECT_EQ(rig.pixel(111, y), 8) << y;
}

TEST_F(MapViewTest, UnusableZoomsEndTheDrawing) {
  // A loaded scenario may hold any zoom; none may keep the drawing from
  // ending (a step lost in the float rounding once looped for ever).
  const float zooms[] = {0, -3, 1e9f, 3e5f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (float zoom : zooms) {
    s().map_centred = 1;
    s().map_zoom = zoom;
    s().map_centre_north = 50;
    s().map_centre_east = 50;
    drawMap(rig.sim);
  }
  SUCCEED();
}

class BearingLineTest : public MapViewTest {
 protected:
  BearingLineTest() {
    s().north = 50;  // whole map: the vehicle at (150, 338.5)
    s().east = 50;
  }
};

TEST_F(BearingLineTest, RunsFromTheVehicleToTheWindowEdge) {
  struct Case {
    float bearing;
    int end_x, end_y;   // last pixel of the line
    int past_x, past_y;  // one pixel further on, not drawn
  };
  const Case cases[] = {
      {0, 150, 231, 150, 230},   {90, 296, 338, 297, 338},  {180, 150, 446, 150, 447},
      {270, 6, 338, 5, 338},     {45, 295, 231, 296, 230},  {135, 295, 446, 296, 447},
      {225, 6, 446, 5, 447},
  };
  for (const Case& c : cases) {
    rig.term.clearScreen();
    s().cursor_bearing = c.bearing;
    drawBearingLine(rig.sim);
    EXPECT_EQ(rig.pixel(150, 338), 12) << c.bearing;
    EXPECT_EQ(rig.pixel(c.end_x, c.end_y), 10) << c.bearing;
    EXPECT_EQ(rig.pixel(c.past_x, c.past_y), 0) << c.bearing;
  }
}

TEST_F(BearingLineTest, StraightLinesAlongTheAxes) {
  s().cursor_bearing = 0;
  drawBearingLine(rig.sim);
  for (int y = 231; y < 338; ++y) EXPECT_EQ(rig.pixel(150, y), 10) << y;
  EXPECT_EQ(pixelsOf(rig, 10).size(), 338u - 231u);
}

TEST_F(BearingLineTest, NothingIsDrawnOverTheSeafloorView) {
  s().seafloor_view_on = 1;
  for (float bearing : {0.0f, 45.0f, 300.0f}) {
    s().cursor_bearing = bearing;
    drawBearingLine(rig.sim);
  }
  EXPECT_EQ(pixelsOf(rig, 0).size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
}

TEST_F(BearingLineTest, VehicleOutsideTheWindowStillAimsAtTheEdge) {
  s().map_centred = 1;
  s().map_zoom = 50;
  s().map_centre_north = 50;
  s().map_centre_east = 44;  // the vehicle at x 451, right of the window
  s().cursor_bearing = 270;
  drawBearingLine(rig.sim);
  EXPECT_EQ(rig.pixel(6, 340), 10);
  EXPECT_EQ(rig.pixel(451, 340), 12);
}

}  // namespace
}  // namespace bathysim
