// Start-up: the scenario prompt and its answer, the random seed, and the
// start values that neither file supplies, among them the heading marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/startup.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;
using testing::Rig;

std::vector<ScriptedKey> typed(const std::string& answer) {
  std::vector<ScriptedKey> keys;
  for (char c : answer) keys.push_back({0, std::string(1, c)});
  keys.push_back({0, "\r"});
  return keys;
}

// A folder with the default scenario under the given names and its seafloor.
std::string seaWith(const std::vector<std::string>& scenario_names) {
  const fs::path dir = testing::makeTempDir();
  const fs::path data = BATHYSIM_TEST_DATA_DIR;
  fs::copy_file(data / "ocean.sub", dir / "ocean.sub");
  for (const std::string& name : scenario_names) {
    fs::copy_file(data / "setup.sub", dir / (name + ".sub"));
  }
  return dir.string();
}

TEST(StartUp, HeadingMarkerInWholeDegreesFrom0To360) {
  struct Case {
    float heading, mark;
  };
  // Rounded to whole degrees; below 0 one turn is added, above 360 one taken off.
  const Case cases[] = {{0, 0},      {-0.3f, 343},      {6.3f, 1},   {6.28f, 360},
                        {1.570796f, 90}, {0.0087f, 0}, {-6.3f, -1}, {12.6f, 362}};
  for (const Case& c : cases) {
    SimState s;
    s.heading = c.heading;
    setStartValues(s);
    EXPECT_EQ(s.heading_mark, c.mark) << c.heading;
  }
}

TEST(StartUp, EmptyAnswerOpensSetupAndStartValuesAreSet) {
  Rig rig(typed(""), testing::storeIn(seaWith({"setup"})));
  startUp(rig.sim);
  const SimState& s = rig.s();
  EXPECT_EQ(s.scenario_name, "setup");
  EXPECT_EQ(s.seafloor_name, "ocean");
  EXPECT_EQ(s.grid_scale, 500.0f);
  EXPECT_EQ(s.left_pod_dir, 1);
  EXPECT_EQ(s.centre_pod_dir, 1);
  EXPECT_EQ(s.right_pod_dir, 1);
  EXPECT_EQ(s.map_zoom, 6);
  EXPECT_EQ(s.hull_mass, 5366000);
  EXPECT_EQ(s.weight_count, 20);
  EXPECT_EQ(s.auto_trim, 1);
  EXPECT_EQ(s.pi, 3.141593f);
  EXPECT_EQ(s.plot_interval, 1);
  EXPECT_EQ(s.battery_charge, 999000);
  EXPECT_EQ(s.battery_temperature, 25);
  EXPECT_EQ(s.heading_mark, 90);  // the default scenario heads east
  const int ranks[16] = {0, 1, 0, 4, 0, 0, 0, 6, 2, 3, 0, 5, 0, 0, 0, 7};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(s.colour_rank[c], ranks[c]) << c;
  // The scenario's seed, widened to a double, seeds the generator once.
  Rig seeded;
  seeded.term.seedRandom(static_cast<double>(s.random_seed));
  EXPECT_EQ(rig.term.randomState(), seeded.term.randomState());
}

TEST(StartUp, AnswerIsCutToEightCharacters) {
  Rig rig(typed("abcdefghij"), testing::storeIn(seaWith({"abcdefgh"})));
  startUp(rig.sim);
  EXPECT_EQ(rig.s().scenario_name, "abcdefgh");
  EXPECT_EQ(rig.s().seafloor_name, "ocean");
}

}  // namespace
}  // namespace bathysim
