// Helm commands: pod drive levels and directions with their limits and the
// side-pod lever, plane and rudder steps, and the trim pump limits.
#include <gtest/gtest.h>

#include <vector>

#include "commands/commands.h"
#include "commands/key_decoding.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// A pod's drive as two values: power is a level from 0 up, and dir is 1 for ahead or -1 for
// astern. Reversing therefore changes only dir.
struct Pod {
  float power;
  float dir;
};

struct SinglePodCase {
  const char* what;
  Command command;
  Pod before;
  Pod after;
};

// A step is 5490 and full is 549000, a hundred steps. The limit is tested on the level before the
// step, not on the sum: 548000 is below full, so it becomes 553490, and the next step up brings
// that back to 549000. Going down, 1000 is less than a step and ends at 0, not below.
TEST(PodCommands, SinglePodLimits) {
  const std::vector<SinglePodCase> cases = {
      {"up from stop", left_pod_up, {0, 1}, {5490, 1}},
      {"up at full", left_pod_up, {549000, 1}, {549000, 1}},
      {"up from a loaded level below full adds a whole step", left_pod_up, {548000, 1}, {553490, 1}},
      {"up from above full comes back to full", left_pod_up, {553490, 1}, {549000, 1}},
      {"down at stop", left_pod_down, {0, 1}, {0, 1}},
      {"down one step", left_pod_down, {10980, -1}, {5490, -1}},
      {"down from a loaded 1000 stops at 0", left_pod_down, {1000, 1}, {0, 1}},
      {"stop keeps the direction", left_pod_stop, {274500, -1}, {0, -1}},
      {"reverse keeps the power", left_pod_reverse, {274500, 1}, {274500, -1}},
  };
  for (const SinglePodCase& c : cases) {
    testing::Rig rig;
    rig.s().left_pod_power = c.before.power;
    rig.s().left_pod_dir = c.before.dir;
    c.command(rig.sim);
    EXPECT_EQ(rig.s().left_pod_power, c.after.power) << c.what;
    EXPECT_EQ(rig.s().left_pod_dir, c.after.dir) << c.what;
  }
}

// The centre pod has its own scale: steps of 2750 up to 275000. Starting one step short, the first
// command reaches the maximum, the second changes nothing, and one step down returns to 272250.
TEST(PodCommands, CentrePodStepsAndMaximum) {
  testing::Rig rig;
  rig.s().centre_pod_power = 272250;
  centre_pod_up(rig.sim);
  EXPECT_EQ(rig.s().centre_pod_power, 275000);
  centre_pod_up(rig.sim);
  EXPECT_EQ(rig.s().centre_pod_power, 275000);
  centre_pod_down(rig.sim);
  EXPECT_EQ(rig.s().centre_pod_power, 272250);
}

TEST(PodCommands, EachCommandMovesItsOwnPod) {
  testing::Rig rig;
  // All three start ahead, so a -1 found later can only come from a reverse command.
  rig.s().left_pod_dir = rig.s().centre_pod_dir = rig.s().right_pod_dir = 1;
  // Two steps up and one down leave 5490 on the right pod, a level that a lost or misdirected
  // command would not give.
  right_pod_up(rig.sim);
  right_pod_up(rig.sim);
  right_pod_down(rig.sim);
  right_pod_reverse(rig.sim);
  centre_pod_up(rig.sim);
  EXPECT_EQ(rig.s().right_pod_power, 5490);
  EXPECT_EQ(rig.s().right_pod_dir, -1);
  EXPECT_EQ(rig.s().centre_pod_power, 2750);
  EXPECT_EQ(rig.s().left_pod_power, 0);
  EXPECT_EQ(rig.s().left_pod_dir, 1);
  centre_pod_reverse(rig.sim);
  EXPECT_EQ(rig.s().centre_pod_dir, -1);
  centre_pod_stop(rig.sim);
  right_pod_stop(rig.sim);
  EXPECT_EQ(rig.s().centre_pod_power, 0);
  EXPECT_EQ(rig.s().right_pod_power, 0);
}

struct LeverCase {
  const char* what;
  Command command;
  Pod left_before, right_before;
  Pod left_after, right_after;
};

// The lever moves each side pod by its own state. A pod running against the lever loses a step of
// power and stops at 0 with its direction kept; only a pod already at 0 turns and gains a step. So
// 5490 astern takes two moves ahead to become 5490 ahead: first 0 astern, then the turn.
TEST(PodCommands, SidePodLever) {
  const std::vector<LeverCase> cases = {
      {"ahead from one step astern reaches 0, still astern", side_pods_ahead,
       {5490, -1}, {5490, 1}, {0, -1}, {10980, 1}},
      {"ahead from 0 astern turns ahead", side_pods_ahead,
       {0, -1}, {0, 1}, {5490, 1}, {5490, 1}},
      {"ahead at full stays full; a stopped pod turns ahead", side_pods_ahead,
       {549000, 1}, {0, -1}, {549000, 1}, {5490, 1}},
      {"astern from 0 ahead turns astern", side_pods_astern,
       {0, 1}, {0, 1}, {5490, -1}, {5490, -1}},
      {"astern at full astern stays full", side_pods_astern,
       {549000, -1}, {543510, -1}, {549000, -1}, {549000, -1}},
      {"astern from ahead loses power", side_pods_astern,
       {10980, 1}, {5490, 1}, {5490, 1}, {0, 1}},
      {"ahead from a loaded 1000 astern stops at 0", side_pods_ahead,
       {1000, -1}, {1000, 1}, {0, -1}, {6490, 1}},
      {"astern from a loaded 1000 ahead stops at 0", side_pods_astern,
       {1000, 1}, {1000, -1}, {0, 1}, {6490, -1}},
  };
  for (const LeverCase& c : cases) {
    testing::Rig rig;
    SimState& s = rig.s();
    s.left_pod_power = c.left_before.power;
    s.left_pod_dir = c.left_before.dir;
    s.right_pod_power = c.right_before.power;
    s.right_pod_dir = c.right_before.dir;
    // The centre pod gets a level of its own so that a lever command that touched it would show.
    s.centre_pod_power = 2750;
    c.command(rig.sim);
    EXPECT_EQ(s.left_pod_power, c.left_after.power) << c.what;
    EXPECT_EQ(s.left_pod_dir, c.left_after.dir) << c.what;
    EXPECT_EQ(s.right_pod_power, c.right_after.power) << c.what;
    EXPECT_EQ(s.right_pod_dir, c.right_after.dir) << c.what;
    EXPECT_EQ(s.centre_pod_power, 2750) << c.what;
  }
}

// A level that is no whole number of steps must land exactly on 0, or the turn would not come:
// 1000 astern goes to 0 astern, then to 5490 ahead.
TEST(PodCommands, LoadedLevelTurnsAheadAfterReachingZero) {
  testing::Rig rig;
  rig.s().left_pod_power = 1000;
  rig.s().left_pod_dir = -1;
  side_pods_ahead(rig.sim);
  side_pods_ahead(rig.sim);
  EXPECT_EQ(rig.s().left_pod_power, 5490);
  EXPECT_EQ(rig.s().left_pod_dir, 1);
}

TEST(PodCommands, AllStopAndSidePodsFull) {
  testing::Rig rig;
  SimState& s = rig.s();
  s.left_pod_power = 5490;
  s.left_pod_dir = -1;
  s.centre_pod_power = 27500;
  s.centre_pod_dir = -1;
  s.right_pod_power = 549000;
  // Full sets the power alone: the left pod, one step astern before, ends at full astern, and the
  // centre pod keeps both its values.
  side_pods_full(rig.sim);
  EXPECT_EQ(s.left_pod_power, 549000);
  EXPECT_EQ(s.right_pod_power, 549000);
  EXPECT_EQ(s.centre_pod_power, 27500);
  EXPECT_EQ(s.left_pod_dir, -1);
  EXPECT_EQ(s.centre_pod_dir, -1);

  // Unlike the single stop commands, which keep the direction, all_stop also turns every pod back
  // to ahead.
  all_stop(rig.sim);
  for (float power : {s.left_pod_power, s.centre_pod_power, s.right_pod_power}) {
    EXPECT_EQ(power, 0);
  }
  for (float dir : {s.left_pod_dir, s.centre_pod_dir, s.right_pod_dir}) EXPECT_EQ(dir, 1);
}

struct AngleCase {
  Command command;
  double bow, stern, rudder;  // change of each angle
};

TEST(ControlSurfaces, StepsOfOneDegreeAndATenth) {
  // One degree in radians, rounded to the digits the exact comparisons below depend on; a more
  // precise value could change the last bit of a float.
  constexpr double kDeg = 0.0174533;
  const std::vector<AngleCase> cases = {
      {bow_plane_inc, kDeg, 0, 0},           {bow_plane_dec, -kDeg, 0, 0},
      {stern_plane_inc, 0, kDeg, 0},         {stern_plane_dec, 0, -kDeg, 0},
      {planes_opposed_inc, kDeg, -kDeg, 0},  {planes_opposed_dec, -kDeg, kDeg, 0},
      {rudder_inc, 0, 0, kDeg},              {rudder_dec, 0, 0, -kDeg},
      {rudder_fine_inc, 0, 0, 0.0017453},
  };
  // Starting angles that differ and are not zero show whether a command adds to its angle or
  // overwrites it, and whether it touches another.
  const float bow = 0.1f, stern = -0.2f, rudder = 0.3f;
  for (const AngleCase& c : cases) {
    testing::Rig rig;
    rig.s().bow_plane_angle = bow;
    rig.s().stern_plane_angle = stern;
    rig.s().rudder_angle = rudder;
    c.command(rig.sim);
    // The sum is formed in double and rounded to float once. Adding in float could round
    // differently and fail the exact comparison.
    EXPECT_EQ(rig.s().bow_plane_angle, static_cast<float>(bow + c.bow));
    EXPECT_EQ(rig.s().stern_plane_angle, static_cast<float>(stern + c.stern));
    EXPECT_EQ(rig.s().rudder_angle, static_cast<float>(rudder + c.rudder));
  }
}

TEST(ControlSurfaces, ZeroingPlanesAndRudderSeparately) {
  testing::Rig rig;
  rig.s().bow_plane_angle = 0.1f;
  rig.s().stern_plane_angle = -0.2f;
  rig.s().rudder_angle = 0.3f;
  planes_zero(rig.sim);
  EXPECT_EQ(rig.s().bow_plane_angle, 0);
  EXPECT_EQ(rig.s().stern_plane_angle, 0);
  EXPECT_EQ(rig.s().rudder_angle, 0.3f);
  // The bow plane is set again because planes_zero cleared it; otherwise the check after
  // rudder_zero would prove nothing.
  rig.s().bow_plane_angle = 0.1f;
  rudder_zero(rig.sim);
  EXPECT_EQ(rig.s().rudder_angle, 0);
  EXPECT_EQ(rig.s().bow_plane_angle, 0.1f);
}

// A hundred steps of 0.0174533 add up to 1.74533, about 100 degrees, with nothing holding the
// rudder back. The comparison allows a tolerance because the angle is rounded to float after each
// step.
TEST(ControlSurfaces, RudderHasNoLimitInTheCommand) {
  testing::Rig rig;
  for (int i = 0; i < 100; ++i) rudder_inc(rig.sim);
  EXPECT_NEAR(rig.s().rudder_angle, 1.74533, 1e-4);
  rig.s().rudder_angle = 0;
  rudder_fine_inc(rig.sim);
  EXPECT_EQ(rig.s().rudder_angle, 0.0017453f);
}

struct PumpCase {
  Command command;
  int fore_before, aft_before;
  int fore_after, aft_after;
};

// Rates run from -3 to 3 in steps of one. The commands for both pumps limit each pump by itself:
// from 3 and 0, up gives 3 and 1, so a pump at its limit does not hold back the other. A stop
// clears its own pump only.
TEST(TrimPumps, RatesStayWithinThree) {
  const std::vector<PumpCase> cases = {
      {fore_pump_up, 0, 0, 1, 0},      {fore_pump_up, 3, 0, 3, 0},
      {fore_pump_down, -2, 1, -3, 1},  {fore_pump_down, -3, 0, -3, 0},
      {aft_pump_up, 0, 3, 0, 3},       {aft_pump_down, 0, -3, 0, -3},
      {aft_pump_down, 2, 0, 2, -1},    {both_pumps_up, 3, 0, 3, 1},
      {both_pumps_down, -3, -2, -3, -3}, {both_pumps_down, 1, 1, 0, 0},
      {fore_pump_stop, 2, 1, 0, 1},    {aft_pump_stop, 2, -3, 2, 0},
  };
  for (const PumpCase& c : cases) {
    testing::Rig rig;
    rig.s().fore_pump = static_cast<int16_t>(c.fore_before);
    rig.s().aft_pump = static_cast<int16_t>(c.aft_before);
    c.command(rig.sim);
    EXPECT_EQ(rig.s().fore_pump, c.fore_after) << c.fore_before << "," << c.aft_before;
    EXPECT_EQ(rig.s().aft_pump, c.aft_after) << c.fore_before << "," << c.aft_before;
  }
}

TEST(TrimPumps, AutoTrimToggles) {
  testing::Rig rig;
  // Set by hand so that the test does not depend on the state a new rig starts with.
  rig.s().auto_trim = 1;
  auto_trim_toggle(rig.sim);
  EXPECT_EQ(rig.s().auto_trim, 0);
  auto_trim_toggle(rig.sim);
  EXPECT_EQ(rig.s().auto_trim, 1);
}

}  // namespace
}  // namespace bathysim
