// Sensor and display switches: sonar switch labels, the seafloor view closing
// with the fathometer or proximity sonar, proximity power steps, the bearing
// cursor, the profile strip pages, ping intervals, contact choice and samples.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.h"
#include "commands/key_decoding.h"
#include "panel/text_ink.h"
#include "platform/keys/pc_keys.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

using testing::cellInk;
using testing::Rig;

// One switch: the command that flips it, the state field that holds it as 0 or 1, and the text row
// of its label, which starts at column 54.
struct SonarSwitchCase {
  Command command;
  float SimState::*field;
  int row;
  std::string label;
};

// The rig starts with the switches at 0, so the first press turns one on and the second turns it
// off. The ink is read from the first letter's cell only.
TEST(SonarSwitches, LabelShowsTheSwitch) {
  const std::vector<SonarSwitchCase> cases = {
      {passive_sonar_toggle, &SimState::passive_sonar_on, 14, "PASSIVE"},
      {active_sonar_toggle, &SimState::active_sonar_on, 15, "ACTIVE"},
      {fathometer_toggle, &SimState::fathometer_on, 16, "FATHMOMETER"},
  };
  for (const SonarSwitchCase& c : cases) {
    Rig rig;
    c.command(rig.sim);
    EXPECT_EQ(rig.s().*c.field, 1) << c.label;
    EXPECT_EQ(rig.text(c.row, 54, static_cast<int>(c.label.size())), c.label);
    EXPECT_EQ(cellInk(rig, c.row, 54), std::set<int>{10}) << c.label << " on: light green";
    c.command(rig.sim);
    EXPECT_EQ(rig.s().*c.field, 0) << c.label;
    EXPECT_EQ(cellInk(rig, c.row, 54), std::set<int>{9}) << c.label << " off: light blue";
  }
}

// A pixel inside the map window stands for the seafloor view's picture.
constexpr int kViewX = 150, kViewY = 300;

// The pixel at (6, 231) is the inner corner of the window and (5, 230) lies on the frame, so the
// pair fixes where clearing must stop.
TEST(SonarSwitches, FathometerOffClosesTheSeafloorView) {
  Rig rig;
  rig.s().fathometer_on = 1;
  rig.s().seafloor_view_on = 1;
  rig.term.setPixel(kViewX, kViewY, 5);
  rig.term.setPixel(5, 230, 1);  // the window frame is not part of the view
  fathometer_toggle(rig.sim);
  EXPECT_EQ(rig.s().seafloor_view_on, 0);
  EXPECT_EQ(rig.pixel(kViewX, kViewY), 0);
  EXPECT_EQ(rig.pixel(6, 231), 0);
  EXPECT_EQ(rig.pixel(5, 230), 1);

  // Switched on again it only relights the label.
  rig.term.setPixel(kViewX, kViewY, 5);
  // Turning the fathometer on must not clear the window, because by now it may hold the map.
  fathometer_toggle(rig.sim);
  EXPECT_EQ(rig.s().fathometer_on, 1);
  EXPECT_EQ(rig.pixel(kViewX, kViewY), 5);
  EXPECT_EQ(cellInk(rig, 16, 54), std::set<int>{10});
}

// The same press as above but without seafloor_view_on set: the window then holds the map, and
// clearing it would wipe the plot.
TEST(SonarSwitches, FathometerOffLeavesTheMapAlone) {
  Rig rig;
  rig.s().fathometer_on = 1;
  rig.term.setPixel(kViewX, kViewY, 5);
  fathometer_toggle(rig.sim);
  EXPECT_EQ(rig.pixel(kViewX, kViewY), 5);
}

// One press of a proximity key, with the power before and after it.
struct ProximityCase {
  const char* what;
  Command command;
  float before;
  float after;
  bool view_closes;  // with the seafloor view shown
};

// The step is 0.01 in double precision, rounded to float afterwards, and the expected values are
// computed the same way to match exactly. 0.01f is slightly less than 0.01, so one step down falls
// below 0 and is held at 0. 0.02f leaves a small positive rest, and the view stays open. Upwards,
// 0.995 plus 0.01 is held at 1.
TEST(ProximityPower, StepsAndBounds) {
  const std::vector<ProximityCase> cases = {
      {"down at 0 stays 0", proximity_power_down, 0, 0, true},
      {"down to exactly 0", proximity_power_down, 0.01f, 0, true},
      {"down one step", proximity_power_down, 0.5f, static_cast<float>(0.5f - 0.01), false},
      {"down to a tiny positive rest", proximity_power_down, 0.02f,
       static_cast<float>(0.02f - 0.01), false},
      {"up at 1 stays 1", proximity_power_up, 1, 1, false},
      {"up to 1", proximity_power_up, 0.995f, 1, false},
      {"up one step", proximity_power_up, 0, 0.01f, false},
  };
  for (const ProximityCase& c : cases) {
    Rig rig;
    rig.s().proximity_power = c.before;
    rig.s().seafloor_view_on = 1;
    rig.term.setPixel(kViewX, kViewY, 5);
    c.command(rig.sim);
    EXPECT_EQ(rig.s().proximity_power, c.after) << c.what;
    EXPECT_EQ(rig.s().seafloor_view_on, c.view_closes ? 0 : 1) << c.what;
    EXPECT_EQ(rig.pixel(kViewX, kViewY), c.view_closes ? 0 : 5) << c.what;
  }
}

// Repeated float steps may leave a tiny rest where 0 is meant, and the view would then stay open.
// After seven steps up, the sixth step down must still be above 0 and the seventh exactly 0.
TEST(ProximityPower, UpAndDownFromZeroComesBackToExactlyZero) {
  Rig rig;
  for (int i = 0; i < 7; ++i) proximity_power_up(rig.sim);
  for (int i = 0; i < 6; ++i) proximity_power_down(rig.sim);
  EXPECT_GT(rig.s().proximity_power, 0);
  // Set only now, so that the last step alone can be what closes the view.
  rig.s().seafloor_view_on = 1;
  proximity_power_down(rig.sim);
  EXPECT_EQ(rig.s().proximity_power, 0);
  EXPECT_EQ(rig.s().seafloor_view_on, 0);
}

// The readout is three characters wide, with the bearing set to the right.
struct CursorCase {
  Command command;
  float before;
  float after;
  std::string readout;
};

// Bearings run from 0 to 359 and wrap at both ends.
TEST(BearingCursor, MovesWrapsAndReprints) {
  const std::vector<CursorCase> cases = {
      {cursor_left, 0, 359, "359"},
      {cursor_right, 359, 0, "  0"},
      {cursor_right, 10, 11, " 11"},
      {cursor_left, 100, 99, " 99"},
  };
  for (const CursorCase& c : cases) {
    Rig rig;
    // A bearing is drawn two pixels to the right of its value, so 0 stands at x 2 and 359 at x
    // 361.
    const int old_x = static_cast<int>(c.before) + 2;
    const int new_x = static_cast<int>(c.after) + 2;
    rig.s().cursor_bearing = c.before;
    rig.term.drawLine(old_x, 138, old_x, 133, 10);
    rig.term.setPixel(old_x, 150, 15);
    // The waterfall's barbs around the old mark, two pixels each.
    const int b = old_x - 2;
    // The barbs lie one and two pixels to either side of the mark. For bearing 10 the mark is at x
    // 12 and the barbs at 10, 11, 13 and 14.
    const std::vector<std::pair<int, int>> barbs = {
        {b + 1, 133}, {b, 134}, {b + 3, 133}, {b + 4, 134},
        {b + 1, 138}, {b, 137}, {b + 3, 138}, {b + 4, 137}};
    rig.term.drawLine(b + 1, 133, b, 134, 11);
    rig.term.drawLine(b + 3, 133, b + 4, 134, 11);
    rig.term.drawLine(b + 1, 138, b, 137, 11);
    rig.term.drawLine(b + 3, 138, b + 4, 137, 11);
    c.command(rig.sim);
    EXPECT_EQ(rig.s().cursor_bearing, c.after);
    for (int y = 133; y <= 138; ++y) {
      EXPECT_EQ(rig.pixel(new_x, y), 10) << "new mark at y " << y;
      EXPECT_EQ(rig.pixel(old_x, y), 0) << "old mark at y " << y;
    }
    EXPECT_EQ(rig.pixel(new_x, 150), 15);
    EXPECT_EQ(rig.pixel(old_x, 150), 9) << "frame edge restored";
    for (const auto& [x, y] : barbs) {
      // A step of one degree puts the new mark on a barb column: from 10 to 11 it moves to x 13.
      // After a wrap it is far away and every barb is checked.
      if (x == new_x) continue;  // the new mark may stand there
      EXPECT_EQ(rig.pixel(x, y), 0) << "barb at " << x << "," << y;
    }
    EXPECT_EQ(rig.text(8, 8, 3), c.readout);
    // Column 10 holds the last digit, which is never blank, whereas columns 8 and 9 may be.
    EXPECT_EQ(cellInk(rig, 8, 10), std::set<int>{15});
  }
}

// Page 0 is the lower bound: a press there changes nothing, so the strip must keep its picture.
// The lit pixels at (301, 230) and (349, 470) are opposite corners of the strip.
TEST(ProfileStrip, PagesAndClearing) {
  struct Case {
    Command command;
    float before, after;
    bool cleared;
  };
  const std::vector<Case> cases = {
      {profile_scroll_up, 0, 0, false},
      {profile_scroll_up, 2, 1, true},
      {profile_scroll_down, 0, 1, true},
      {profile_scroll_down, 41, 42, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.s().profile_scroll = c.before;
    rig.term.setPixel(301, 230, 4);
    rig.term.setPixel(349, 470, 4);
    rig.term.setPixel(350, 300, 4);  // just outside the strip
    c.command(rig.sim);
    EXPECT_EQ(rig.s().profile_scroll, c.after);
    EXPECT_EQ(rig.pixel(301, 230), c.cleared ? 0 : 4);
    EXPECT_EQ(rig.pixel(349, 470), c.cleared ? 0 : 4);
    EXPECT_EQ(rig.pixel(350, 300), 4);
  }
}

// The cycle is 1, 4, 20. A value outside it, such as 7 or 0, is left as it is by both keys.
TEST(PingInterval, CyclesBothWays) {
  struct Case {
    Command command;
    std::vector<float> values;  // start, then after each press
  };
  const std::vector<Case> cases = {
      {plot_interval_next, {1, 4, 20, 1}},
      {plot_interval_previous, {1, 20, 4, 1}},
      {plot_interval_next, {7, 7}},
      {plot_interval_previous, {0, 0}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.s().plot_interval = c.values[0];
    for (size_t i = 1; i < c.values.size(); ++i) {
      c.command(rig.sim);
      EXPECT_EQ(rig.s().plot_interval, c.values[i]) << "press " << i;
    }
  }
}

TEST(SpeedDisplay, Toggles) {
  Rig rig;
  speed_display_toggle(rig.sim);
  EXPECT_EQ(rig.s().show_horizontal_speed, 1);
  speed_display_toggle(rig.sim);
  EXPECT_EQ(rig.s().show_horizontal_speed, 0);
}

// The search starts after the selected contact, wraps from 15 to 1 and comes to the selected one
// last: with 3 and 7 detected, 4 leads to 7 and 7 leads to 3. With nothing detected the choice
// stays, even if that contact is not detected.
TEST(ContactChoice, NextDetectedContact) {
  struct Case {
    std::vector<int> detected;
    float before, after;
  };
  const std::vector<Case> cases = {
      {{3, 7}, 7, 3},   {{3, 7}, 3, 7},  {{3, 7}, 4, 7},  {{7}, 7, 7},
      {{}, 5, 5},       {{}, 0, 0},      {{1}, 0, 1},     {{15}, 14, 15},
      {{1, 15}, 15, 1}, {{2}, 15, 2},
  };
  for (const Case& c : cases) {
    Rig rig;
    for (int i : c.detected) rig.s().contact_detected[i] = 1;
    rig.s().selected_contact = c.before;
    next_contact(rig.sim);
    EXPECT_EQ(rig.s().selected_contact, c.after) << "from " << c.before;
  }
}

// Goes through handleKeyboard, so it covers the decoding as well as the drawing. The pen must be
// back at 15 afterwards, or later text would come out in the sample's grey.
TEST(Samples, LetterTurnsDarkGrey) {
  struct Case {
    std::string key;
    char letter;
    int row;
  };
  const std::vector<Case> cases = {
      {"U", 'U', 22}, {"Z", 'Z', 17}, {extendedKey(85), 'U', 22},  // Shift+F2
      {extendedKey(99), 'V', 21},                                  // Ctrl+F6
      {extendedKey(102), 'Z', 17},                                 // Ctrl+F9
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.term.setColor(10);
    rig.term.locate(c.row, 49);
    rig.term.printText(std::string(1, c.letter));
    rig.s().key = c.key;
    handleKeyboard(rig.sim);
    EXPECT_EQ(rig.text(c.row, 49, 1), std::string(1, c.letter));
    EXPECT_EQ(cellInk(rig, c.row, 49), std::set<int>{8}) << c.letter;
    EXPECT_EQ(rig.term.color(), 15);
  }
}

TEST(Samples, OtherLettersStayLit) {
  Rig rig;
  rig.term.setColor(10);
  for (int row = 17; row <= 22; ++row) {
    rig.term.locate(row, 49);
    // The letters run upwards from U to Z: 107 minus row 17 is 90, "Z", and 107 minus row 22 is
    // 85, "U". W is 87 and so stands on row 20.
    rig.term.printText(std::string(1, static_cast<char>(107 - row)));
  }
  take_sample(rig.sim, 'W');
  // Taking the same sample again must change nothing further.
  take_sample(rig.sim, 'W');
  for (int row = 17; row <= 22; ++row) {
    EXPECT_EQ(cellInk(rig, row, 49), std::set<int>{row == 20 ? 8 : 10}) << row;
  }
}

}  // namespace
}  // namespace bathysim
