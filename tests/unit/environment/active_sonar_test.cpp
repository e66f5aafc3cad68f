// The active sonar: detection range by aspect, noise and layers, the depth
// classes of detected contacts, their map marks, and the selected contact's
// readouts and ticks on the map edges.
#include <gtest/gtest.h>

#include <cmath>

#include "environment/environment.h"
#include "environment/quiet_sea.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// Contact 1, a plain source 100 m below the surface, seen on `bearing`
// degrees and heading north; the active sonar on; nothing else in the way.
struct ActiveSonar : ::testing::Test {
  // The framework runs this before each test, and the tests call it again to reset the state
  // between cases. The rig itself is not rebuilt, so pixels drawn by an earlier ping can still be
  // on its screen.
  void SetUp() override {
    SimState& s = rig.s();
    testing::makeQuietSea(s);
    testing::placeContact(s, 1, 0.001f, 50, 50, 100);
    s.active_sonar_on = 1;
    s.noise_level = -10;
    s.path_transmission = 1;
    s.bearing = 90;
    // An arbitrary value unrelated to the bearing of 90. pingContact may change it while it works,
    // but has to hand it back.
    s.relative_bearing = 33;
    s.slant_range = 20000;
    s.contact_water_depth = 1000;
  }
  testing::Rig rig;
};

// The factors act on the range through a square root. A transmission of 0.01 cuts 14860 m to a
// tenth, 1486 m; 50 m of water gives the root of 0.5; end-on instead of abeam also gives the root
// of a half, 10508 m; and 10 more units of noise divide the range by the root of 10, giving 4699
// m.
TEST_F(ActiveSonar, DetectionRangeByAspectNoiseLayersAndShallowWater) {
  struct Case {
    const char* what;
    float noise, bearing, transmission, water;
    double want;
  };
  const Case cases[] = {
      {"abeam", -10, 90, 1, 1000, 14860},
      {"abeam, other side", -10, 270, 1, 1000, 14860},
      {"bow on", -10, 0, 1, 1000, 10508},
      {"stern on", -10, 180, 1, 1000, 10508},
      {"louder own noise", 0, 90, 1, 1000, 4699},
      {"across layers", -10, 90, 0.01f, 1000, 1486},
      {"50 m of water", -10, 90, 1, 50, 14860 * std::sqrt(0.5)},
      {"no water under the vehicle", -10, 90, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SimState& s = rig.s();
    s.noise_level = c.noise;
    s.bearing = c.bearing;
    s.path_transmission = c.transmission;
    s.water_depth = c.water;
    pingContact(rig.sim, 1);
    EXPECT_NEAR(s.detection_range, c.want, 1.0) << c.what;
    EXPECT_EQ(s.relative_bearing, 33.0f) << c.what << ": the vehicle-relative bearing comes back";
  }
}

// The slant ranges of 14000 and 15000 m lie on either side of the 14860 m that the set-up yields
// abeam. The other two cases are only 10 m away, so range cannot be what hides the contact.
TEST_F(ActiveSonar, DetectsOnlyWithinRangeWithTheSonarOnAndBelowTheSurface) {
  struct Case {
    const char* what;
    float active_on, contact_depth, slant_range;
    int want;
  };
  const Case cases[] = {
      {"within range", 1, 100, 14000, 1},
      {"beyond range", 1, 100, 15000, 0},
      {"sonar off", 0, 100, 10, 0},
      {"contact above the surface", 1, -1, 10, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SimState& s = rig.s();
    s.active_sonar_on = c.active_on;
    s.contact_depth[1] = c.contact_depth;
    s.slant_range = c.slant_range;
    // Cleared beforehand, so that a 1 can only come from this ping.
    s.contact_detected[1] = 0;
    pingContact(rig.sim, 1);
    EXPECT_EQ(s.contact_detected[1], c.want) << c.what;
  }
}

// A transmission below 1 means a layer lies between. The limits are exclusive: a difference of
// exactly 20 m is no longer near the vehicle's depth, and exactly 10 m from the surface or the
// seafloor is no longer near either. The last case meets two conditions, 5 m above the floor and
// 10 m from the vehicle, and the seafloor class wins.
TEST_F(ActiveSonar, DepthClassOfADetectedContact) {
  struct Case {
    const char* what;
    float own_depth, contact_depth, transmission, floor_under_contact;
    int want;
  };
  const Case cases[] = {
      {"above", 300, 100, 1, 1000, 14},
      {"below", 300, 500, 1, 1000, 10},
      {"below, across a layer", 300, 500, 0.5f, 1000, 2},
      {"above, across a layer", 300, 100, 0.5f, 1000, 6},
      {"15 m below across a layer", 300, 315, 0.5f, 1000, 4},
      {"exactly 20 m below across a layer", 300, 320, 0.5f, 1000, 2},
      {"exactly 10 m deep", 300, 10, 1, 1000, 14},
      {"exactly 10 m above the seafloor", 300, 990, 1, 1000, 10},
      {"near the surface", 300, 5, 1, 1000, 15},
      {"near the seafloor", 300, 995, 1, 1000, 13},
      {"near the seafloor and the vehicle's depth", 300, 310, 0.5f, 315, 13},
  };
  for (const Case& c : cases) {
    SetUp();
    SimState& s = rig.s();
    s.depth = c.own_depth;
    s.contact_depth[1] = c.contact_depth;
    s.path_transmission = c.transmission;
    s.contact_water_depth = c.floor_under_contact;
    // Close enough to be detected even across a layer, since the class is judged here only for a
    // detected contact.
    s.slant_range = 100;
    pingContact(rig.sim, 1);
    // Stops at a missed detection, because the colours compared next could then be left from an
    // earlier case.
    ASSERT_EQ(s.contact_detected[1], 1) << c.what;
    EXPECT_EQ(s.class_colour, c.want) << c.what;
    EXPECT_EQ(s.contact_colour[1], c.want) << c.what;
  }
}

TEST_F(ActiveSonar, MarksADetectionOnTheMapButNotOverTheSeafloorView) {
  SimState& s = rig.s();
  s.slant_range = 100;
  s.path_transmission = 0.5f;  // brown: above, across a layer
  s.depth = 300;
  pingContact(rig.sim, 1);
  EXPECT_EQ(s.track_x, 150.0f);
  EXPECT_EQ(s.track_y, 338.5f);
  // The mark takes the class colour, here 6, because the contact at 100 m is above the vehicle at
  // 300 m with a layer between them.
  EXPECT_EQ(rig.pixel(150, 338), 6);

  // Off the map window: no mark.
  SetUp();
  s.slant_range = 100;
  // The slant range is set by hand, so moving the contact to the corner takes it off the map
  // window without taking it out of detection range.
  s.contact_north[1] = 100;
  s.contact_east[1] = 100;
  pingContact(rig.sim, 1);
  EXPECT_EQ(s.contact_detected[1], 1);
  EXPECT_EQ(rig.pixel(300, 227), 0);

  // Over the seafloor view the map point is not computed.
  testing::Rig view;
  // A second rig is needed because the first already has a lit pixel at (150, 338), where this
  // part expects none.
  testing::makeQuietSea(view.s());
  testing::placeContact(view.s(), 1, 0.001f, 50, 50, 100);
  view.s().active_sonar_on = 1;
  view.s().noise_level = -10;
  view.s().path_transmission = 1;
  view.s().slant_range = 100;
  view.s().water_depth = 1000;
  view.s().contact_water_depth = 1000;
  view.s().seafloor_view_on = 1;
  // Marker values that no projection of this contact would give; it maps to x 150. Finding the 7
  // again shows that the map point was skipped, while the detection still took place.
  view.s().track_x = 7;
  view.s().track_y = 8;
  pingContact(view.sim, 1);
  EXPECT_EQ(view.s().contact_detected[1], 1);
  EXPECT_EQ(view.s().track_x, 7.0f);
  EXPECT_EQ(view.pixel(150, 338), 0);
}

TEST_F(ActiveSonar, TheSelectedContactLeavesItsEcho) {
  SimState& s = rig.s();
  s.slant_range = 1234;
  // Contact 1 is pinged while contact 2 is selected, so the ping must leave no echo for the
  // readouts.
  s.selected_contact = 2;
  pingContact(rig.sim, 1);
  EXPECT_EQ(s.selected_seen, 0.0f);

  s.selected_contact = 1;
  pingContact(rig.sim, 1);
  EXPECT_EQ(s.selected_seen, 1.0f);
  EXPECT_EQ(s.selected_range, 1234.0f);
  EXPECT_EQ(s.selected_depth, 100.0f);
  EXPECT_EQ(s.selected_map_x, 150.0f);
  EXPECT_EQ(s.selected_map_y, 338.5f);
}

TEST(SelectedContact, ReadoutsAndTicksFollowTheEcho) {
  testing::Rig rig;
  SimState& s = rig.s();
  // Writes the echo straight into the state, as a ping of the selected contact would, so the
  // display can be checked without a detection.
  auto show = [&](float seen, float range, float depth, float x, float y) {
    s.selected_seen = seen;
    s.selected_range = range;
    s.selected_depth = depth;
    s.selected_map_x = x;
    s.selected_map_y = y;
    showSelectedContact(rig.sim);
  };

  show(1, 1234, 250, 150, 338.5f);
  // The range is held in metres and shown in thousands with three decimals, so 1234 reads 1.234.
  // The depth is shown in whole metres.
  EXPECT_EQ(rig.text(7, 31, 8), "   1.234");
  EXPECT_EQ(rig.text(8, 31, 4), " 250");
  // The ticks are four pixels long: one on the left edge at the echo's row, with 338.5 landing on
  // row 338, and one on rows 226 to 229 at its column.
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(rig.pixel(x, 338), 13);
  for (int y = 226; y <= 229; ++y) EXPECT_EQ(rig.pixel(150, y), 13);

  // The echo moves: the old ticks go, the new ones come.
  show(1, 980, 12, 160, 300);
  EXPECT_EQ(rig.text(7, 31, 8), "   0.980");
  // Erasing needs the place of the last ticks, which the state keeps in tick_x_drawn and
  // tick_y_drawn.
  EXPECT_EQ(rig.pixel(1, 338), 0);
  EXPECT_EQ(rig.pixel(150, 227), 0);
  EXPECT_EQ(rig.pixel(4, 300), 13);
  EXPECT_EQ(rig.pixel(160, 228), 13);

  // A tick that stays in place is drawn again.
  show(1, 980, 12, 160, 300);
  // The old tick has to be erased before the new one is drawn. In the other order, an echo that
  // has not moved would lose its tick.
  EXPECT_EQ(rig.pixel(4, 300), 13);

  // Not seen: blank readouts, no ticks.
  show(0, 0, 0, 0, 0);
  EXPECT_EQ(rig.text(7, 31, 8), "        ");
  EXPECT_EQ(rig.text(8, 31, 4), "    ");
  EXPECT_EQ(rig.pixel(4, 300), 0);
  EXPECT_EQ(rig.pixel(160, 228), 0);
  // Zero records that no tick is on the screen, so there is nothing to erase at the next call.
  EXPECT_EQ(s.tick_x_drawn, 0.0f);
  EXPECT_EQ(s.tick_y_drawn, 0.0f);
}

}  // namespace
}  // namespace bathysim
