// Tests of the seafloor view: the perspective mesh, the fill test of a
// quad, blanking of hidden terrain, and the contact discs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "environment/environment.h"
#include "environment/seafloor_view_mesh.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

bool outsideWindow(int x, int y) { return x < 6 || x > 296 || y < 231 || y > 446; }

// Over a flat seafloor 5 m below the vehicle at 100 m, heading north from
// the middle of the sea, the sonar at full power.
class SeafloorViewTest : public ::testing::Test {
 protected:
  SeafloorViewTest() {
    s().depth_grid.fill(105);
    s().north = 50;
    s().east = 50;
    s().depth = 100;
    s().fathometer_on = 1;
    s().proximity_power = 1;
  }
  SimState& s() { return rig.s(); }
  ViewMesh mesh(double p) {
    s().view_east = s().east;
    s().view_north = s().north;
    s().view_heading = s().heading;
    s().view_scale = static_cast<float>(1 / p);
    ViewMesh m;
    projectViewMesh(s(), p, m);
    return m;
  }
  // Contact i detected straight along relative bearing `bearing` at
  // `range` grid units and at `depth`.
  void placeContact(int i, float bearing, float range, float depth, int colour) {
    s().contact_detected[i] = 1;
    s().contact_relative_bearing[i] = bearing;
    s().contact_view[i][0] = range;
    s().contact_view[i][1] = bearing;
    s().contact_depth[i] = depth;
    s().contact_colour[i] = static_cast<int16_t>(colour);
  }
  testing::Rig rig;
};

TEST_F(SeafloorViewTest, MeshIsAPinholeProjectionOfTheSeafloorAhead) {
  // x = 151 + 45 L / F and y = 339 + (D - depth) p / F for the lateral
  // offset L = (10 - a) p and the distance ahead F = (b + 0.1) p / 2.
  for (double p : {1.0, 0.5}) {
    const ViewMesh m = mesh(p);
    for (int b = 0; b <= 20; ++b) {
      const double forward = (b + 0.1) * p / 2;
      EXPECT_EQ(m.node[10][b].x, 151.0f) << "straight ahead, row " << b;
      EXPECT_NEAR(m.node[10][b].y, 339 + 5 * p / forward, 1e-4) << b;
      for (int a : {0, 7, 20}) {
        EXPECT_NEAR(m.node[a][b].x, 151 + 45 * (10 - a) * p / forward, 2e-3) << a << " " << b;
        EXPECT_NEAR(m.node[a][b].y, 339 + 5 * p / forward, 1e-3) << a << " " << b;
      }
    }
    EXPECT_FLOAT_EQ(m.node[10][0].y, 439);
    EXPECT_NEAR(m.node[10][20].y, 339.5, 0.01);
  }
}

TEST_F(SeafloorViewTest, MeshSamplesAheadAndToStarboardOfTheHeading) {
  // A seafloor deepening 10 m per grid unit eastward, the vehicle heading
  // east: the rows ahead go deeper, the mesh columns do not.
  for (int n = 0; n <= 100; ++n)
    for (int e = 0; e <= 100; ++e) s().depth_grid[gridIndex(e, n)] = static_cast<int16_t>(100 + 10 * (e - 50));
  s().heading = static_cast<float>(M_PI / 2);
  const ViewMesh east = mesh(1);
  for (int b : {0, 5, 20}) {
    const double forward = (b + 0.1) / 2;
    EXPECT_NEAR(east.node[10][b].y, 339 + 10 * forward / forward, 1e-3) << b;
    EXPECT_NEAR(east.node[0][b].y, east.node[20][b].y, 1e-3) << b;
  }
  // Heading north over the same floor, starboard (a = 0) is east: deeper.
  s().heading = 0;
  const ViewMesh north = mesh(1);
  EXPECT_NEAR(north.node[0][20].y, 339 + 100 / 10.05, 1e-3);
  EXPECT_NEAR(north.node[20][20].y, 339 - 100 / 10.05, 1e-3);
}

TEST(QuadIsFillable, DiagonalsMustCrossInsideTheBox) {
  struct Case {
    const char* what;
    ViewPoint a, b, c, d;  // diagonal one a-b, diagonal two c-d
    bool fillable;
  };
  const Case cases[] = {
      {"square", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
      {"screen quad", {120, 350}, {140, 340}, {118, 341}, {143, 349}, true},
      {"folded over itself", {0, 0}, {10, 1}, {0, 2}, {10, 2.5f}, false},
      {"parallel diagonals", {0, 0}, {10, 1}, {0, 5}, {10, 6}, false},
      {"crossing on the box edge", {0, 0}, {10, 0}, {5, 0}, {6, 10}, true},
      {"vertical diagonal one", {0, 0}, {0, 10}, {-5, 5}, {5, 5}, true},
      {"vertical diagonal two", {-5, 5}, {5, 5}, {0, 0}, {0, 10}, true},
      {"vertical diagonal one on the screen", {150, 300}, {150, 340}, {130, 320}, {170, 322}, true},
      {"vertical diagonal two on the screen", {130, 320}, {170, 322}, {150, 300}, {150, 340}, true},
      {"vertical diagonal, crossing below the box", {0, 0}, {0, 10}, {2, 0}, {5, 3}, false},
      {"both diagonals vertical", {0, 0}, {0, 10}, {3, 0}, {3, 10}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(quadIsFillable(c.a, c.b, c.c, c.d), c.fillable) << c.what;
}

TEST_F(SeafloorViewTest, NothingIsDrawnWithoutTheSonar) {
  for (auto [fathometer, power] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
    rig.term.fillBox(0, 0, 639, 479, 5);
    s().fathometer_on = fathometer;
    s().proximity_power = power;
    s().east = 42;
    drawSeafloorView(rig.sim);
    EXPECT_EQ(s().view_east, 42);
    for (int y = 0; y < kScreenHeight; y += 7)
      for (int x = 0; x < kScreenWidth; x += 7) ASSERT_EQ(rig.pixel(x, y), 5);
  }
}

TEST_F(SeafloorViewTest, FlatSeafloorStaysInsideTheWindowBelowTheHorizon) {
  drawSeafloorView(rig.sim);
  int lit = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (rig.pixel(x, y) == 0) continue;
      ++lit;
      // Quads reaching out of the window leave no trace at all.
      ASSERT_FALSE(outsideWindow(x, y)) << x << " " << y;
      ASSERT_GE(y, 339) << x;  // the farthest row lies at about 339.5
    }
  }
  EXPECT_GT(lit, 200);
  EXPECT_NE(rig.pixel(151, 339), 0);
  EXPECT_EQ(rig.pixel(151, 340), 8);  // the mesh column straight ahead
}

TEST_F(SeafloorViewTest, NearerRidgeHidesTheSeafloorBehindIt) {
  // Deep water (140 m) up to north 52, a ridge to 60 m at north 53, then
  // 105 m: the far rows project to y 339..341, behind the ridge's face.
  for (int n = 0; n <= 100; ++n) {
    const int16_t d = n <= 52 ? 140 : (n == 53 ? 60 : 105);
    for (int e = 0; e <= 100; ++e) s().depth_grid[gridIndex(e, n)] = d;
  }
  drawSeafloorView(rig.sim);
  // Along x 140, between the face's near and far edges, only black.
  for (int y = 338; y <= 356; ++y) EXPECT_EQ(rig.pixel(140, y), 0) << y;
  // Without the ridge the far rows show there.
  s().depth_grid.fill(105);
  drawSeafloorView(rig.sim);
  int lit = 0;
  for (int y = 338; y <= 356; ++y) lit += rig.pixel(140, y) != 0;
  EXPECT_GT(lit, 0);
}

TEST_F(SeafloorViewTest, ContactMarkerRowsAndCentres) {
  struct Case {
    const char* what;
    bool detected;
    float bearing, range, depth;
    float row, x, y;  // row -10: not drawn
  };
  const Case cases[] = {
      {"dead ahead", true, 0, 3, 160, 3, 151, 359},
      {"to starboard", true, 1.2f, 3, 160, 1, static_cast<float>(151 + 45 * std::sin(1.2)), 0},
      {"behind", true, 3.141593f, 3, 160, -3, 151, 0},
      {"not detected", false, 0, 3, 160, -10, 0, 0},
      {"above the window", true, 0, 0.5f, 40, -10, 151, 219},
      {"below the nearest row", true, 0, 1, 201, -10, 151, 440},
  };
  for (const Case& c : cases) {
    placeContact(4, c.bearing, c.range, c.depth, 14);
    s().contact_detected[4] = c.detected;
    drawSeafloorView(rig.sim);
    EXPECT_EQ(s().contact_view[4][1], c.row) << c.what;
    if (!c.detected) continue;
    EXPECT_NEAR(s().contact_view[4][2], c.x, 1e-3) << c.what;
    if (c.y != 0) {
      EXPECT_NEAR(s().contact_view[4][3], c.y, 1e-3) << c.what;
    }
  }
}

TEST_F(SeafloorViewTest, ContactDeadAheadIsADiscCentredStraightAhead) {
  placeContact(2, 0, 3, 160, 14);  // radius 4 / (3 + 1) + 2 = 3 at (151, 359)
  drawSeafloorView(rig.sim);
  for (auto [x, y] : {std::pair{151, 359}, {148, 359}, {154, 359}, {151, 356}, {151, 362}})
    EXPECT_EQ(rig.pixel(x, y), 14) << x << " " << y;
  for (auto [x, y] : {std::pair{147, 359}, {155, 359}, {151, 355}, {151, 363}})
    EXPECT_EQ(rig.pixel(x, y), 0) << x << " " << y;
}

TEST_F(SeafloorViewTest, DrawingTwiceKeepsTheMarkersInPlace) {
  // The second drawing, with no contact step in between, must find the
  // contact where the first did although the marker row replaced the
  // bearing in the contact's view record.
  placeContact(2, 0.4f, 3, 160, 13);
  drawSeafloorView(rig.sim);
  const std::vector<uint8_t> first(rig.term.frame().pixels.begin(), rig.term.frame().pixels.end());
  EXPECT_EQ(s().contact_view[2][1], 3);
  drawSeafloorView(rig.sim);
  const std::vector<uint8_t> second(rig.term.frame().pixels.begin(), rig.term.frame().pixels.end());
  EXPECT_TRUE(first == second);
  EXPECT_EQ(rig.pixel(static_cast<int>(std::nearbyint(151 + 45 * std::sin(0.4))), 359), 13);
}

TEST_F(SeafloorViewTest, DiscIsClippedAtTheWindowTop) {
  // A contact 1 grid unit ahead and 111 m above the vehicle: centre y 228,
  // radius 4, the disc reaching from y 224 into the window.
  placeContact(3, 0, 1, -11, 12);
  rig.term.fillBox(130, 215, 170, 230, 7);  // the frame and panel above the window
  drawSeafloorView(rig.sim);
  ASSERT_EQ(s().contact_view[3][1], 1);
  for (int y = 215; y <= 230; ++y)
    for (int x = 130; x <= 170; ++x) ASSERT_EQ(rig.pixel(x, y), 7) << x << " " << y;
  EXPECT_EQ(rig.pixel(151, 231), 12);
  EXPECT_EQ(rig.pixel(151, 232), 12);
  EXPECT_EQ(rig.pixel(151, 233), 0);
}

}  // namespace
}  // namespace bathysim
