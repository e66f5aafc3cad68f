// Tests of the map commands: zoom steps and their bounds, centring on the
// vehicle, which commands redraw the map and which hand the window back
// from the seafloor view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/commands.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

class MapCommandsTest : public ::testing::Test {
 protected:
  MapCommandsTest() {
    s().map_zoom = 6;
    s().depth_grid.fill(800);
    s().north = 40;
    s().east = 60;
  }
  SimState& s() { return rig.s(); }
  // Paints the map window so that a redraw shows.
  void paintWindow() { rig.term.fillBox(6, 231, 296, 446, 5); }
  bool windowRedrawn() const {
    for (int y = 231; y <= 446; ++y)
      for (int x = 6; x <= 296; ++x)
        if (rig.pixel(x, y) == 5) return false;
    return true;
  }
  testing::Rig rig;
};

TEST_F(MapCommandsTest, ZoomCommands) {
  struct Case {
    const char* name;
    void (*command)(Simulator&);
    float zoom_before, zoom_after;
    bool redrawn;
  };
  const Case cases[] = {
      {"in", map_zoom_in, 6, 7, true},      {"in", map_zoom_in, 50, 51, true},
      {"out", map_zoom_out, 2, 1, true},    {"out", map_zoom_out, 1, 1, false},
      {"out", map_zoom_out, 0.5f, 0.5f, false},
      {"switch", map_zoom_switch, 7, 50, true}, {"switch", map_zoom_switch, 50, 6, true},
  };
  for (const Case& c : cases) {
    s().map_zoom = c.zoom_before;
    paintWindow();
    c.command(rig.sim);
    EXPECT_EQ(s().map_zoom, c.zoom_after) << c.name << " " << c.zoom_before;
    EXPECT_EQ(windowRedrawn(), c.redrawn) << c.name << " " << c.zoom_before;
  }
}

TEST_F(MapCommandsTest, CentreToggleCentresOnTheVehicleEachTime) {
  map_centre_toggle(rig.sim);
  EXPECT_EQ(s().map_centred, 1);
  EXPECT_EQ(s().map_centre_north, 40);
  EXPECT_EQ(s().map_centre_east, 60);
  s().north = 45;
  paintWindow();
  map_centre_toggle(rig.sim);
  EXPECT_EQ(s().map_centred, 0);
  EXPECT_EQ(s().map_centre_north, 45);
  EXPECT_TRUE(windowRedrawn());
}

TEST_F(MapCommandsTest, OnlyShowMapHandsTheWindowBackFromTheSeafloorView) {
  const std::function<void(Simulator&)> keep_view[] = {map_centre_toggle, map_zoom_in, map_zoom_switch,
                                                       map_zoom_out};
  for (const auto& command : keep_view) {
    s().seafloor_view_on = 1;
    s().map_zoom = 6;
    paintWindow();
    command(rig.sim);
    EXPECT_EQ(s().seafloor_view_on, 1);
    EXPECT_TRUE(windowRedrawn());  // the map is drawn all the same
  }
  paintWindow();
  show_map(rig.sim);
  EXPECT_EQ(s().seafloor_view_on, 0);
  EXPECT_TRUE(windowRedrawn());
}

TEST_F(MapCommandsTest, SeafloorViewCommandTakesTheWindowEvenWithTheSonarOff) {
  // With the fathometer off nothing is drawn, but the window belongs to
  // the view until "m": the step then plots nothing on the map.
  s().fathometer_on = 0;
  s().proximity_power = 0.5f;
  paintWindow();
  show_seafloor_view(rig.sim);
  EXPECT_EQ(s().seafloor_view_on, 1);
  EXPECT_FALSE(windowRedrawn());
  EXPECT_EQ(s().view_east, 60);  // the view still takes the vehicle's position
}

}  // namespace
}  // namespace bathysim
