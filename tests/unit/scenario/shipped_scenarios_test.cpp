// The scenarios shipped in data/: each loads with its seafloor and survives a
// dive of a few hundred steps, and the default sea keeps the shape its
// scenarios rely on (land, shelf, ridge, trench, sound regions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "environment/environment.h"
#include "scenario/scenario_files.h"
#include "session/startup.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped scenarios: every .sub file in data/ that is not the seafloor
// of another. A seafloor file would also read as a scenario, so the files
// named as seafloors are what tells them apart.
std::vector<std::string> shippedScenarioNames() {
  std::map<std::string, std::string> seafloor_of;
  for (const auto& entry : fs::directory_iterator(BATHYSIM_TEST_DATA_DIR)) {
    if (entry.path().extension() != ".sub") continue;
    const std::string name = entry.path().stem().string();
    SimState s;
    try {
      parseScenario(readText(entry.path()), entry.path().filename().string(), s);
      seafloor_of[name] = s.seafloor_name;
    } catch (const RunFailure&) {
      seafloor_of[name] = "";
    }
  }
  std::set<std::string> seafloors;
  for (const auto& [name, seafloor] : seafloor_of) seafloors.insert(seafloor);
  std::vector<std::string> names;
  for (const auto& [name, seafloor] : seafloor_of) {
    if (!seafloors.count(name)) names.push_back(name);
  }
  return names;
}

TEST(ShippedScenarios, TheDefaultAndTheLibraryAreAllThere) {
  const std::vector<std::string> names = shippedScenarioNames();
  for (const char* expected : {"setup", "vents", "trench", "sonar"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  for (const std::string& name : names) EXPECT_LE(name.size(), 8u) << name;
}

// A dive: sonars and fathometer on, both trim tanks flooding at full rate,
// proximity sonar up, then full ahead, the seafloor view and the map.
std::vector<ScriptedKey> diveKeys() {
  std::vector<ScriptedKey> keys;
  for (const char* k : {"s", "a", "f", "5", "5", "5", "6", "6", "6"}) keys.push_back({0, k});
  for (int i = 0; i < 3; ++i) keys.push_back({10, "]"});
  keys.push_back({200, "\r"});
  keys.push_back({300, "o"});
  keys.push_back({500, "m"});
  return keys;
}

constexpr int kDiveSteps = 800;
constexpr int kContacts = 15;

struct DiveRecord {
  std::vector<std::string> faults;  // first few problems found, with their step
  int steps_seen = 0;
};

float seafloorUnder(SimState s) {
  s.query_east = s.east;
  s.query_north = s.north;
  seafloorDepthAt(s);
  return s.query_depth;
}

// Every 32-bit float of the record must stay a number, and the vehicle must
// stay in the water: no higher than where the sea stops carrying it (11 m
// above the surface) and no deeper than the seafloor under it.
void checkStep(const Simulator& sim, DiveRecord& record) {
  const SimState& s = sim.state;
  ++record.steps_seen;
  auto fault = [&](const std::string& what) {
    if (record.faults.size() < 5) {
      record.faults.push_back("step " + std::to_string(sim.steps_completed) + ": " + what);
    }
  };
#define BATHYSIM_CHECK_F32(name) \
  if (!std::isfinite(s.name)) fault(#name " = " + std::to_string(s.name));
#define BATHYSIM_SKIP(name)
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_CHECK_F32, BATHYSIM_SKIP, BATHYSIM_SKIP, BATHYSIM_SKIP)
#undef BATHYSIM_CHECK_F32
#undef BATHYSIM_SKIP
  for (int i = 1; i <= kContacts; ++i) {
    if (!std::isfinite(s.contact_north[i]) || !std::isfinite(s.contact_east[i]) ||
        !std::isfinite(s.contact_depth[i]) || !std::isfinite(s.contact_heading[i])) {
      fault("contact " + std::to_string(i) + " position is not a number");
    }
  }
  const float floor = std::max(s.water_depth, seafloorUnder(s));
  if (!(s.depth > -11.0f) || !(s.depth <= floor + 0.01f)) {
    fault("depth " + std::to_string(s.depth) + " outside the water column down to " +
          std::to_string(floor));
  }
}

class ShippedScenarioDive : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScenarioDive, LoadsWithItsSeafloorAndStaysSound) {
  const std::string name = GetParam();
  // The default sea answers the empty name; the others are typed.
  std::vector<std::string> answer;
  if (name != "setup") {
    for (const char c : name) answer.emplace_back(1, c);
  }
  answer.emplace_back("\r");
  DiveRecord record;
  testing::ScriptedRun rig(diveKeys(), testing::seaStore(), [&](SessionOptions& o) {
    o.typed_first = answer;
    o.stop_after_steps = kDiveSteps;
    o.after_step = [&](const Simulator& sim) { checkStep(sim, record); };
  });
  EXPECT_EQ(rig.run(), 0);
  const SimState& s = rig.s();
  EXPECT_EQ(s.scenario_name, name);
  EXPECT_GT(s.grid_scale, 0.0f);
  EXPECT_NE(s.depth_grid[gridIndex(50, 50)], 0) << "seafloor " << s.seafloor_name << " not read";
  EXPECT_EQ(record.steps_seen, kDiveSteps);
  for (const std::string& f : record.faults) ADD_FAILURE() << name << ", " << f;
}

INSTANTIATE_TEST_SUITE_P(EveryShippedScenario, ShippedScenarioDive,
                         ::testing::ValuesIn(shippedScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Contacts that move or sit on the seafloor are placed with room to spare:
// a contact within 10 m of the seafloor turns about every step and one near
// the edge of the sea is sent back towards the centre at once.
TEST(ShippedScenarios, ContactsStartClearOfTheSeafloorAndTheEdge) {
  for (const std::string& name : shippedScenarioNames()) {
    SimState s;
    parseScenario(readText(fs::path(BATHYSIM_TEST_DATA_DIR) / (name + ".sub")), name, s);
    parseSeafloor(readText(fs::path(BATHYSIM_TEST_DATA_DIR) / (s.seafloor_name + ".sub")),
                  s.seafloor_name, s);
    for (int i = 1; i <= kContacts; ++i) {
      if (s.contact_signature[i] < 0) continue;  // obstacles never move or turn
      s.query_east = s.contact_east[i];
      s.query_north = s.contact_north[i];
      seafloorDepthAt(s);
      EXPECT_GT(s.query_depth - s.contact_depth[i], 10.0f) << name << " contact " << i;
      EXPECT_LT(std::fabs(s.contact_north[i] - 50.0f), 45.0f) << name << " contact " << i;
      EXPECT_LT(std::fabs(s.contact_east[i] - 50.0f), 45.0f) << name << " contact " << i;
    }
  }
}

// The default sea as its scenarios use it.
class DefaultSea : public ::testing::Test {
 protected:
  void SetUp() override {
    parseSeafloor(readText(fs::path(BATHYSIM_TEST_DATA_DIR) / "ocean.sub"), "ocean.sub", rig.s());
  }
  float depthAt(float north, float east) {
    rig.s().query_north = north;
    rig.s().query_east = east;
    seafloorDepthAt(rig.s());
    return rig.s().query_depth;
  }
  // The zone factor between the vehicle and contact 1 at two positions.
  float zoneBetween(float vehicle_north, float vehicle_east, float north, float east) {
    SimState& s = rig.s();
    s.north = vehicle_north;
    s.east = vehicle_east;
    s.depth = 100;
    s.contact_north[1] = north;
    s.contact_east[1] = east;
    zoneFactor(rig.sim, 1);
    return s.zone_factor;
  }
  testing::Rig rig;
};

TEST_F(DefaultSea, HasLandShelfRidgeAndTrench) {
  EXPECT_LT(depthAt(50, 33), 0.0f);                  // the island's peak is land
  EXPECT_LT(depthAt(50, 37), 30.0f);                 // its shelf
  EXPECT_GT(depthAt(50, 37), 0.0f);
  EXPECT_NEAR(depthAt(50, 47), 2000.0f, 200.0f);     // the ridge crest
  EXPECT_NEAR(depthAt(50, 10), 4000.0f, 200.0f);     // the west basin's plain
  EXPECT_NEAR(depthAt(60, 60), 4000.0f, 200.0f);     // the east basin's plain
  EXPECT_GT(depthAt(40, 82), 10900.0f);              // the trench floor
  EXPECT_LT(depthAt(40, 82), 11100.0f);
}

TEST_F(DefaultSea, RidgeBlocksSoundBetweenTheBasins) {
  struct Case {
    float vehicle_north, vehicle_east, north, east, zone;
    const char* what;
  } cases[] = {
      {50, 38.6f, 40, 62, 0, "west basin to east basin"},
      {50, 38.6f, 30, 20, 1, "across the west basin"},
      {50, 38.6f, 50, 47, 1, "west basin to the crest"},
      {50, 47, 40, 62, 1, "crest to the east basin"},
      {40, 69, 40, 82, 0, "east basin to the trench floor"},
      {40, 72, 40, 82, 1, "trench wall to the trench floor"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zoneBetween(c.vehicle_north, c.vehicle_east, c.north, c.east), c.zone) << c.what;
  }
}

}  // namespace
}  // namespace bathysim
