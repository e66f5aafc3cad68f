// Attitude dial, heading marker, map track and the cursor barbs.
#include <gtest/gtest.h>

#include <cmath>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::Rig;

// Checks the screen geometry by setting angles or positions in SimState, running one drawing
// routine and reading back stored coordinates and pixels. placeDial turns the angles into end
// points kept in SimState; drawDial and eraseDial then work from those end points, so placing has
// to come before drawing. The heading marker is worked out by drawDial itself, so its test can
// skip placeDial.
TEST(AttitudeDial, LevelVehicleAtRest) {
  Rig rig;
  SimState& s = rig.s();
  placeDial(rig.sim);
  EXPECT_EQ(s.pitch_line_x1, 385);
  EXPECT_EQ(s.pitch_line_y1, 80);
  EXPECT_EQ(s.pitch_line_x2, 345);
  EXPECT_EQ(s.pitch_line_y2, 80);
  EXPECT_EQ(s.path_line_x1, 330);
  EXPECT_EQ(s.path_line_y1, 80);
  EXPECT_EQ(s.path_line_x2, 327);
  EXPECT_EQ(s.path_line_y2, 80);
  EXPECT_EQ(s.heading_line_x1, 365);
  EXPECT_EQ(s.heading_line_y1, 38);
  EXPECT_EQ(s.heading_line_x2, 365);
  EXPECT_EQ(s.heading_line_y2, 35);
  EXPECT_EQ(s.bow_plane_x1, 344);  // bow plane 6 px each side of its pivot at 338
  EXPECT_EQ(s.bow_plane_x2, 332);
  EXPECT_EQ(s.stern_plane_x1, 398);
  EXPECT_EQ(s.stern_plane_x2, 386);

  drawDial(rig.sim);
  struct Pixel {
    int x, y, colour;
  };
  const Pixel lit[] = {{385, 80, 10}, {345, 80, 10}, {330, 80, 11}, {327, 80, 11},
                       {365, 38, 14}, {365, 35, 14}, {332, 80, 2},  {398, 80, 2},
                       {2, 132, 14},  {2, 129, 14}};  // heading marker at heading 0
  for (const Pixel& p : lit) EXPECT_EQ(rig.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(AttitudeDial, PitchAndPlanesTiltTheBowEndOnTheLeft) {
  Rig rig;
  SimState& s = rig.s();
  s.pitch = 0.3f;
  s.path_angle = 0.2f;
  s.heading = 1.5707964f;
  s.bow_plane_angle = 0.4f;
  placeDial(rig.sim);
  EXPECT_LT(s.bow_pivot_y, 80);
  EXPECT_GT(s.stern_pivot_y, 80);
  EXPECT_LT(s.path_line_y1, 80);
  // The heading line runs from radius 42 to radius 45 around (365, 80), so its outer end lands at
  // 365 + 45 = 410.
  EXPECT_FLOAT_EQ(s.heading_line_x2, 410);  // heading 90 degrees: to the right
  // The plane angle adds to the pitch: 0.3 + 0.4 = 0.7 rad puts this end sin(0.7) * 6, about 3.9
  // px, above the pivot, as y grows downwards.
  EXPECT_FLOAT_EQ(s.bow_plane_y2, static_cast<float>(s.bow_pivot_y - std::sin(0.7f) * 6));
}

TEST(AttitudeDial, EraseUsesTheStoredEndPoints) {
  Rig rig;
  SimState& s = rig.s();
  placeDial(rig.sim);
  drawDial(rig.sim);
  s.pitch = 0.5f;  // where the next dial would go does not matter to the erase
  s.heading = 2;
  eraseDial(rig.sim);
  for (int x = 320; x <= 410; ++x) {
    for (int y = 30; y <= 135; ++y) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
  }
  // The marker lies outside the scanned block. An erase that used the new heading of 2 rad would
  // clear column 117 and leave this one lit.
  EXPECT_EQ(rig.pixel(2, 130), 0);
}

TEST(HeadingMarker, WholeDegreesFrom0To360) {
  struct Case {
    float heading, want;
  };
  // Degrees are rounded first, then corrected by 360 at most once: -0.3 rad is -17.2, rounds to
  // -17 and becomes 343, while -0.0087 rad rounds to 0 and needs no correction. 6.28 rad rounds to
  // 360, which stays, and -6.3 rad gives -361, which one correction leaves at -1.
  const Case cases[] = {{0, 0}, {6.28f, 360}, {-0.3f, 343}, {6.3f, 1}, {3.1415927f, 180},
                        {-0.0087f, 0}, {-6.3f, -1}};
  for (const Case& c : cases) {
    Rig rig;
    rig.s().heading = c.heading;
    drawDial(rig.sim);
    EXPECT_EQ(rig.s().heading_mark, c.want) << c.heading;
    EXPECT_EQ(rig.pixel(static_cast<int>(c.want) + 2, 131), 14) << c.heading;
  }
}

TEST(MapTrack, DotOnlyInsideTheMapWindowAndOnlyWhileTheMapIsShown) {
  struct Case {
    float north, east, view_on;
    float want_x, want_y;
    bool dot;
  };
  // The track is at x = 3 * east and y = 450 - 2.23 * north, so (50, 50) gives 150 and 338.5. The
  // coordinates are stored even when no dot is drawn.
  const Case cases[] = {
      {50, 50, 0, 150, 338.5f, true},
      {100, 100, 0, 300, 227, false},  // outside the window
      {50, 99, 0, 297, 338.5f, false},  // on the frame
      {50, 50, 1, -1, -1, false},       // seafloor view: nothing, fields kept
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.north = c.north;
    s.east = c.east;
    s.seafloor_view_on = c.view_on;
    // The value -1 shows whether plotTrack wrote the fields at all.
    s.track_x = s.track_y = -1;
    plotTrack(rig.sim);
    EXPECT_FLOAT_EQ(s.track_x, c.want_x);
    EXPECT_FLOAT_EQ(s.track_y, c.want_y);
    int dots = 0;
    for (int x = 0; x < 640; ++x) {
      for (int y = 200; y < 480; ++y) dots += rig.pixel(x, y) == 12;
    }
    EXPECT_EQ(dots, c.dot ? 1 : 0) << c.north << "," << c.east;
    if (c.dot) {
      EXPECT_EQ(rig.pixel(150, 338), 12);  // 338.5 rounds to even
    }
  }
}

TEST(CursorBarbs, ErasedAroundTheCursorStroke) {
  Rig rig;
  rig.s().cursor_bearing = 100;
  for (int y = 133; y <= 138; ++y) {
    for (int x = 100; x <= 104; ++x) rig.term.setPixel(x, y, 10);
  }
  eraseCursorBarbs(rig.sim);
  // The barbs slope away from the stroke at column 100 + 2 = 102, with two pixels on either side
  // at both the upper and the lower end.
  const int cleared[][2] = {{101, 133}, {100, 134}, {103, 133}, {104, 134},
                            {101, 138}, {100, 137}, {103, 138}, {104, 137}};
  for (const auto& p : cleared) EXPECT_EQ(rig.pixel(p[0], p[1]), 0) << p[0] << "," << p[1];
  for (int y = 133; y <= 138; ++y) EXPECT_EQ(rig.pixel(102, y), 10);  // the stroke stays
}

}  // namespace
}  // namespace bathysim
