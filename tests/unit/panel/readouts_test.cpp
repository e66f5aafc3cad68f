// The panel readouts: every readout over the asterisks of its label, pod
// direction and percent, the speed mode marker, the depth colour bands, the
// mission clock and the blanked water depth.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "panel/text_ink.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

using testing::cellInk;
using testing::Rig;

// The fathometer is switched on so that the water depth goes through its number printing, not
// through the blanking checked further down.
TEST(Readouts, CoverEveryAsteriskOfThePanel) {
  Rig rig;
  fillGlyphTables(rig.s());
  drawStaticPanel(rig.sim);
  rig.s().fathometer_on = 1;
  refreshReadouts(rig.sim);
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The trim targets inside the brackets are printed by the step.
      const bool trim_target = (row == 4 || row == 5) && column >= 32 && column <= 37;
      // The label on row 4 starts at column 11, so its bracket opens at column 31 and the six
      // asterisks fill 32 to 37.
      if (trim_target) continue;
      EXPECT_NE(rig.text(row, column, 1), "*") << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(rig.term.color(), 7);
}

struct TextCase {
  int row, column;
  std::string text;
};

// The length of the expected text sets how many cells are read, so its padding blanks are compared
// too.
void expectText(const Rig& rig, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(rig.text(c.row, c.column, static_cast<int>(c.text.size())), c.text)
        << "row " << c.row << " column " << c.column;
  }
}

// The inputs are in other units than the text. Pod power 549000 reads 100 and 274500 reads 50,
// with the sign taken from the direction, so a stopped pod at -1 shows a minus. Angles are radians
// (-0.1 gives -5.7), trims are divided by 100, and seconds are cut, not rounded: 30.75 shows 30.
// Leak n stands on row 16 + n.
TEST(Readouts, ValuesAtTheirPlaces) {
  Rig rig;
  SimState& s = rig.s();
  s.left_pod_power = 549000;
  s.left_pod_dir = 1;
  s.centre_pod_power = 0;
  s.centre_pod_dir = -1;
  s.right_pod_power = 274500;
  s.right_pod_dir = 1;
  s.speed = -3.25f;
  s.acceleration = 0.5f;
  s.bow_plane_angle = 0.0174533f * 5;
  s.stern_plane_angle = -0.0174533f * 12;
  s.rudder_angle = 0.0174533f;
  s.pitch = -0.1f;
  s.heading = 3.0f;
  s.dive_rate = 1.234f;
  s.fore_trim = 45000;
  s.aft_trim = 1250;
  s.depth = 100;
  s.met_hours = 1;
  s.met_minutes = 5;
  s.met_seconds = 30.75f;
  s.fathometer_on = 1;
  s.water_depth = 1234.5f;
  s.proximity_power = 0.25f;
  s.proximity_range = 250;
  s.north = 50.5f;
  s.east = -12.25f;
  s.leak_water[1] = 7;
  s.leak_water[8] = 120;
  s.battery_charge = 999000;
  s.battery_voltage = 120.5f;
  s.battery_current = -12.5f;
  s.battery_temperature = 25;
  refreshReadouts(rig.sim);
  expectText(rig, {
      {1, 17, "+100"},         {1, 31, "-  0"},        {1, 45, "+ 50"},
      {1, 67, "  -3.25"},      {2, 67, "   0.50"},     {2, 24, "  5.0"},
      {2, 44, "-12.0"},        {3, 24, "  1.0"},       {4, 67, "  -5.7"},
      {3, 67, " 171.9"},       {5, 67, "   1.23"},     {4, 21, "450.0"},
      {5, 21, " 12.5"},        {6, 67, " 100.3"},      {13, 66, " 1: 5:30"},
      {7, 67, "1234.5"},       {8, 64, "  25"},        {8, 69, "  250"},
      {10, 65, " 50.500"},     {10, 73, "-12.250"},    {17, 77, "  7"},
      {24, 77, "120"},         {20, 63, "999.00"},     {21, 63, "120.50"},
      {22, 62, " -12.50"},     {23, 63, " 25"},
  });
  // Column 20 holds the last digit of the +100 that starts at column 17.
  EXPECT_EQ(cellInk(rig, 1, 18 + 2), std::set<int>{15});
  EXPECT_EQ(rig.term.color(), 7);
}

TEST(Readouts, HorizontalSpeedIsMarked) {
  Rig rig;
  rig.s().speed = 5;
  rig.s().horizontal_speed = 4;
  rig.s().show_horizontal_speed = 1;
  refreshReadouts(rig.sim);
  expectText(rig, {{1, 67, "   4.00"}, {1, 78, "H"}});
  EXPECT_EQ(cellInk(rig, 1, 78), std::set<int>{9});
  EXPECT_EQ(cellInk(rig, 1, 73), std::set<int>{15});

  // The same screen is refreshed again, so the H left by the first refresh has to be overwritten
  // with a blank.
  rig.s().show_horizontal_speed = 0;
  refreshReadouts(rig.sim);
  expectText(rig, {{1, 67, "   5.00"}, {1, 78, " "}});
  EXPECT_TRUE(cellInk(rig, 1, 78).empty());
}

// The sign of the clearance does not matter: -7.6 gives 12 just as 7.6 does. The colour changes
// between 7.6 and 7.7 and again between 15.2 and 15.3.
TEST(Readouts, DepthColourFromTheWaterUnderTheKeel) {
  struct Case {
    float clearance;
    int colour;
  };
  const std::vector<Case> cases = {
      {15.2f, 14}, {7.7f, 14}, {7.6f, 12}, {0, 12},  {-7.6f, 12},
      {15.3f, 15}, {20, 15},   {-20, 15},  {-15.2f, 14},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.s().depth = 123;
    rig.s().bottom_clearance = c.clearance;
    refreshReadouts(rig.sim);
    // Column 72 is the last digit of the six-character depth that starts at column 67.
    EXPECT_EQ(cellInk(rig, 6, 72), std::set<int>{c.colour}) << "clearance " << c.clearance;
    EXPECT_EQ(cellInk(rig, 7, 72), std::set<int>{}) << "water depth blank";
    EXPECT_EQ(cellInk(rig, 8, 67), std::set<int>{15}) << "the next readout is white again";
  }
}

TEST(Readouts, WaterDepthOnlyWithTheFathometer) {
  Rig rig;
  rig.s().water_depth = 812.5f;
  rig.s().fathometer_on = 1;
  refreshReadouts(rig.sim);
  expectText(rig, {{7, 67, " 812.5"}});
  rig.s().fathometer_on = 0;
  refreshReadouts(rig.sim);
  // The blank is seven cells wide from column 66, one cell to the left of the six-character number
  // it wipes out.
  expectText(rig, {{7, 66, "       "}});
}

}  // namespace
}  // namespace bathysim
