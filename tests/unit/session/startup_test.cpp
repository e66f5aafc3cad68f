// Start-up: the scenario prompt and its answer, the random seed, and the
// start values that neither file supplies, among them the heading marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_store.h"
#include "scenario/scenario_files.h"
#include "session/startup.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;
using testing::Rig;
using testing::ScriptedRun;

// Start-up on a simulator of its own, answered `answer` at the prompt
// (nothing: Esc); false when the scenario could not be read.
bool startUpWith(Rig& rig, const std::optional<std::string>& answer) {
  beginStartUp(rig.sim);
  if (!openScenario(rig.sim, answer)) return false;
  finishStartUp(rig.sim);
  return true;
}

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
  Rig rig(testing::storeIn(seaWith({"setup"})));
  ASSERT_TRUE(startUpWith(rig, ""));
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
  // Typed at the prompt, as the runner types it.
  ScriptedRun run(typed("abcdefghij"), testing::storeIn(seaWith({"abcdefgh"})),
                  [](SessionOptions& o) { o.stop_after_steps = 0; });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.s().scenario_name, "abcdefgh");
  EXPECT_EQ(run.s().seafloor_name, "ocean");
}

// The text of rows 5..12 from column 10, joined by blanks.
std::string messageOnScreen(const ScriptedRun& rig) {
  std::string all;
  for (int row = 5; row <= 12; ++row) {
    std::string line = rig.text(row, 10, 71);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) all += (all.empty() ? "" : " ") + line;
  }
  return all;
}

TEST(StartUp, UnreadableScenarioSaysWhatToDo) {
  const fs::path dir = seaWith({"setup", "deep"});
  const std::string setup = readFileContent(dir / "setup.sub").value();
  // A scenario whose seafloor is not there, and one whose seafloor name
  // leads out of the folder.
  std::string deep = setup;
  deep.replace(deep.find("ocean"), 5, "abyss");
  std::ofstream(dir / "deep.sub", std::ios::binary) << deep;
  std::string slashed = setup;
  slashed.replace(slashed.find("ocean"), 5, "../ocean");
  std::ofstream(dir / "slashed.sub", std::ios::binary) << slashed;
  // Scenarios named as seafloors: the scenario itself, and another one.
  std::string self = setup;
  self.replace(self.find("ocean"), 5, "self");
  std::ofstream(dir / "self.sub", std::ios::binary) << self;
  std::string twin = setup;
  twin.replace(twin.find("ocean"), 5, "setup");
  std::ofstream(dir / "twin.sub", std::ios::binary) << twin;

  struct Case {
    std::string answer, message;
  };
  const Case cases[] = {
      {"ocean", "ocean.sub is a seafloor, not a scenario; scenarios found: deep, self, setup, slashed, twin"},
      {"deep", "deep.sub asks for the seafloor abyss.sub, which is not there (looked in " + dir.string() + ")"},
      {"slashed", "slashed.sub: the seafloor name ../ocean is not a plain file name"},
      {"self", "self.sub is a scenario; its seafloor must be a seafloor file"},
      {"twin", "setup.sub is a scenario; the seafloor of twin.sub must be a seafloor file"},
      {"a/b", "a/b.sub: no \"/\" in a file name"},
      {"none", "cannot find none.sub (looked in " + dir.string() + "); scenarios found: deep, self, setup, slashed, twin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The headless runner: the message ends the run.
    Rig runner(testing::storeIn(dir.string()));
    try {
      startUpWith(runner, c.answer);
      ADD_FAILURE() << "opened";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message);
    }

    // The window: the message is handed on, shown, and the prompt asked
    // again; the next answer opens the default sea as if nothing had been.
    Rig window(testing::storeIn(dir.string()));
    std::vector<std::string> handed;
    window.sim.on_unreadable_scenario = [&](const std::string& m) { handed.push_back(m); };
    const auto shownOnly = [](SessionOptions& o) { o.on_unreadable_scenario = [](const std::string&) {}; };
    ScriptedRun shown(typed(c.answer), testing::storeIn(dir.string()), shownOnly);
    EXPECT_EQ(shown.run(), 0);  // the keys run out at the prompt asked again
    EXPECT_FALSE(shown.session.started());
    EXPECT_EQ(messageOnScreen(shown), c.message);
    EXPECT_EQ(shown.text(3, 10, 15), "input file:    ");

    EXPECT_FALSE(startUpWith(window, c.answer));
    ASSERT_TRUE(openScenario(window.sim, ""));
    finishStartUp(window.sim);
    EXPECT_EQ(handed, std::vector<std::string>{c.message});
    EXPECT_EQ(window.s().scenario_name, "setup");
    EXPECT_EQ(window.s().seafloor_name, "ocean");
    Rig fresh(testing::storeIn(dir.string()));
    ASSERT_TRUE(startUpWith(fresh, ""));
    EXPECT_EQ(formatScenario(window.s()), formatScenario(fresh.s()));
    EXPECT_EQ(window.term.randomState(), fresh.term.randomState());
  }
}

TEST(StartUp, EscAtThePromptEndsTheProgram) {
  ScriptedRun run({{0, "a"}, {0, "\x1b"}, {0, "\r"}}, testing::storeIn(seaWith({"setup"})));
  EXPECT_EQ(run.run(), 0);
  EXPECT_FALSE(run.session.started());
  EXPECT_EQ(run.session.steps(), 0);
}

}  // namespace
}  // namespace bathysim
