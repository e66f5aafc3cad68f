// The mission clock, the ping cycle and the periodic seafloor-view redraw.
#include <gtest/gtest.h>

#include "dynamics/dynamics.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

struct ClockCase {
  float hours, minutes, seconds;
  float want_hours, want_minutes, want_seconds;
};

// A step adds 0.25 s before the limit is tested, so 59.75 becomes 60 and rolls over. Minutes are
// tested on their own, not only when the seconds roll over, which is why 75 minutes turn into the
// next hour at 10.25 s.
TEST(MissionClock, RollsOverSecondsMinutesAndHours) {
  const ClockCase cases[] = {
      {0, 0, 0, 0, 0, 0.25f},
      {0, 0, 59.75f, 0, 1, 0},
      {0, 59, 59.75f, 1, 0, 0},
      {0, 0, 59.9f, 0, 1, 0},   // 60.15 is above 59.75: 0, not 0.15
      {2, 75, 10, 3, 0, 10.25f},  // a loaded 75 minutes rolls over at once
  };
  for (const ClockCase& c : cases) {
    testing::Rig rig;
    rig.s().met_hours = c.hours;
    rig.s().met_minutes = c.minutes;
    rig.s().met_seconds = c.seconds;
    advanceMissionClock(rig.sim);
    EXPECT_EQ(rig.s().met_hours, c.want_hours);
    EXPECT_EQ(rig.s().met_minutes, c.want_minutes);
    EXPECT_EQ(rig.s().met_seconds, c.want_seconds);
  }
}

// Eighty steps cover the 40-step counter twice. The three intervals divide 40 evenly, so the pings
// stay equally spaced across the wrap.
TEST(PingCycle, FollowsThePlotInterval) {
  for (float interval : {1.0f, 4.0f, 20.0f}) {
    testing::Rig rig;
    rig.s().plot_interval = interval;
    for (int step = 1; step <= 80; ++step) {
      advancePingCycle(rig.sim);
      // The counter runs from 1 to 40, never 0: step 40 gives 40 and step 41 gives 1.
      const int counter = (step - 1) % 40 + 1;
      ASSERT_EQ(rig.s().ping_counter, counter);
      ASSERT_EQ(rig.s().ping_due, counter % static_cast<int>(interval) == 0 ? 1 : 0)
          << "interval " << interval << " step " << step;
    }
  }
}

TEST(SeafloorViewRedraw, CountsStepsWhileShownAndRestartsWhenHidden) {
  testing::Rig rig;
  rig.s().seafloor_view_on = 1;
  for (int i = 0; i < 19; ++i) refreshSeafloorViewIfDue(rig.sim);
  EXPECT_EQ(rig.s().view_refresh_counter, 19);
  refreshSeafloorViewIfDue(rig.sim);
  EXPECT_EQ(rig.s().view_refresh_counter, 0);  // redrawn at the 20th step
  for (int i = 0; i < 5; ++i) refreshSeafloorViewIfDue(rig.sim);
  // Hiding the view with the count at 5 must clear it, so that a view shown again waits a full 20
  // steps.
  rig.s().seafloor_view_on = 0;
  refreshSeafloorViewIfDue(rig.sim);
  EXPECT_EQ(rig.s().view_refresh_counter, 0);
}

}  // namespace
}  // namespace bathysim
