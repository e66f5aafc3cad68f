// Files read as one stream of items whose layout is not kept: items left
// over after the last one, or a line holding another number of items than
// its layout, are named in one warning, while the values stay exactly as
// the stream gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/scenario_files.h"
#include "scenario/scenario_fixtures.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

using testing::crlfLines;
using testing::fixtureText;
using testing::joinLines;

// Checks the warning the scenario and seafloor parsers return when lines hold other numbers of
// items than the layout gives them. The tests split a well-shaped text into lines, spoil a copy,
// join it again and compare the returned string exactly; an empty string means the shape is right.
// Some also check values, since reading goes by item order and a stray item shifts those after it.
// The last test reads files from disk, and there the warnings arrive at the simulator's callback.
std::string shipped(const std::string& name) {
  std::ifstream in(std::filesystem::path(BATHYSIM_TEST_DATA_DIR) / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct ScenarioCase {
  const char* fault;
  std::function<void(std::vector<std::string>&)> edit;  // on good.sub's lines
  std::string warning;
  // Does nothing unless a case sets it, so the loop can call it for each case; calling an empty
  // std::function would throw.
  std::function<void(const SimState&)> values = [](const SimState&) {};
};

TEST(LayoutWarning, ScenarioItemsLeftOverOrLinesOutOfShapeAreNamed) {
  const std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  const std::vector<ScenarioCase> cases = {
      {"a contact line written twice",
       [](auto& l) { l.insert(l.begin() + 4, l[4]); },
       "good.sub: 6 items more than a scenario holds (line 19 holds 6); the rest is ignored",
       [](const SimState& s) {
         // The stream shifts every later contact and the clock, as it always did.
         EXPECT_EQ(s.contact_north[3], 10.0f + 2);
         EXPECT_EQ(s.met_hours, 10.0f * 15);
       }},
      {"one item too many on the first line",
       [](auto& l) { l[0] += ",9"; },
       "good.sub: 1 item more than a scenario holds (line 1 holds 8); the items are read in order all the same, "
       "so from line 1 on each is read one place later than its line puts it, and the last is ignored",
       [](const SimState& s) { EXPECT_EQ(s.fore_trim, 9.0f); }},
      {"an item after the last line", [](auto& l) { l.push_back("5"); },
       "good.sub: 1 item more than a scenario holds (line 20 holds 1); the rest is ignored"},
      {"items after the last one on its line",
       [](auto& l) { l.back() += " 4 , x y"; },
       "good.sub: 3 items more than a scenario holds (line 19 holds 6); the rest is ignored"},
      {"an item moved from one contact line to the next",
       [](auto& l) {
         const size_t cut = l[3].rfind(',');
         l[4] = l[3].substr(cut + 1) + "," + l[4];
         l[3].erase(cut);
       },
       "good.sub: line 4 holds 5 items, not the 6 of a scenario's line 4; the items are read in order all the same"},
      {"the first two lines on one", [](auto& l) { l[0] += "," + l[1]; l.erase(l.begin() + 1); },
       "good.sub: line 1 holds 14 items, not the 7 of a scenario's line 1; the items are read in order all the same"},
      {"blank lines and blanks after the last item", [](auto& l) { l.back() += " \t"; l.push_back("   "); l.push_back(""); },
       ""},
  };
  for (const ScenarioCase& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> edited = lines;
    c.edit(edited);
    SimState s;
    EXPECT_EQ(parseScenario(joinLines(edited), "good.sub", s), c.warning);
    c.values(s);
  }
  // Lines ended by CR or LF alone are lines all the same.
  SimState s;
  EXPECT_EQ(parseScenario(joinLines(lines, "\n"), "good.sub", s), "");
  EXPECT_EQ(parseScenario(joinLines(lines, "\r"), "good.sub", s), "");
}

TEST(LayoutWarning, SeafloorItemsLeftOverOrLinesOutOfShapeAreNamed) {
  const std::vector<std::string> lines = crlfLines(shipped("ocean.sub"));
  ASSERT_EQ(lines.size(), size_t{kGridNodes + 1});
  struct Case {
    const char* fault;
    std::function<void(std::vector<std::string>&)> edit;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"one item too many in the middle (line 2 begins \"7,\")", [](auto& l) { l[1] = "7," + l[1]; },
       "ocean.sub: 1 item more than a seafloor holds (line 2 holds 3); the items are read in order all the same, "
       "so from line 2 on each is read one place later than its line puts it, and the last is ignored"},
      {"a pair on two lines", [](auto& l) {
         const size_t comma = l[500].find(',');
         l.insert(l.begin() + 501, l[500].substr(comma + 1));
         l[500].erase(comma);
       },
       "ocean.sub: line 501 holds 1 item, not the 2 of a seafloor's line 501; the items are read in order all the same"},
      {"the last pair written twice", [](auto& l) { l.push_back(l.back()); },
       "ocean.sub: 2 items more than a seafloor holds (line 10203 holds 2); the rest is ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::string> edited = lines;
    c.edit(edited);
    SimState s;
    EXPECT_EQ(parseSeafloor(joinLines(edited), "ocean.sub", s), c.warning);
  }
  // The stream reading itself is unchanged: the stray 7 is the first depth,
  // and every later item moves one place on.
  std::vector<std::string> shifted = lines;
  shifted[1] = "7," + shifted[1];
  SimState s;
  parseSeafloor(joinLines(shifted), "ocean.sub", s);
  SimState plain;
  parseSeafloor(joinLines(lines), "ocean.sub", plain);
  // If the plain file gives d0, r0, d1, the shifted stream is 7, d0, r0, d1: the first depth
  // becomes 7, the first region d0 and the second depth r0.
  EXPECT_EQ(s.depth_grid[0], 7);
  EXPECT_EQ(s.region_grid[0], plain.depth_grid[0]);
  EXPECT_EQ(s.depth_grid[1], plain.region_grid[0]);
}

// What ships, and what the program writes, keeps its layout: no warning.
TEST(LayoutWarning, ShippedAndWrittenFilesAreInShape) {
  for (const auto& entry : std::filesystem::directory_iterator(BATHYSIM_TEST_DATA_DIR)) {
    if (entry.path().extension() != ".sub") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = shipped(entry.path().filename().string());
    SimState s;
    const std::string name = entry.path().filename().string();
    // The content decides which parser a file needs, as both kinds end in .sub.
    if (isSeafloorText(text)) {
      EXPECT_EQ(parseSeafloor(text, name, s), "");
      // The text is made from s before the parser runs, so the same state can be written out and
      // then filled again.
      EXPECT_EQ(parseSeafloor(formatSeafloor(s), "again.sub", s), "");
    } else {
      EXPECT_EQ(parseScenario(text, name, s), "");
      EXPECT_EQ(parseScenario(formatScenario(s), "again.sub", s), "");
    }
  }
}

// Megabytes of blanks after the last item are no items, and pass quickly.
TEST(LayoutWarning, FiftyMegabytesOfBlanksAfterAScenario) {
  std::string text = fixtureText("good.sub");
  text.reserve(text.size() + (50u << 20));
  // 62 blanks and CR LF make 64 bytes, so 819200 rounds add exactly 50 MiB.
  for (int i = 0; i < (50 << 20) / 64; ++i) text += std::string(62, ' ') + "\r\n";
  SimState s;
  // The clock starts once the text is built, so that only the parsing counts against the 5
  // seconds.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(parseScenario(text, "good.sub", s), "");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took.count(), 5.0);
  EXPECT_EQ(s.met_seconds, 3.25f);
}

TEST(LayoutWarning, ReadingThroughTheFileStoreTellsTheSimulatorsWarnings) {
  const std::string dir = testing::makeTempDir();
  std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  lines[0].replace(lines[0].find("flat"), 4, "ocean");
  lines.push_back("1,2");
  // The stream is a temporary, closed and flushed at the end of the statement, before the reader
  // opens the file.
  std::ofstream(dir + "/extra.sub", std::ios::binary) << joinLines(lines);
  std::vector<std::string> floor = crlfLines(shipped("ocean.sub"));
  floor[1] = "7," + floor[1];
  std::ofstream(dir + "/ocean.sub", std::ios::binary) << joinLines(floor);

  testing::Rig rig(testing::storeIn(dir));
  std::vector<std::string> told;
  rig.sim.on_warning = [&told](const std::string& message) { told.push_back(message); };
  rig.s().scenario_name = "extra";
  readScenario(rig.sim);
  readSeafloor(rig.sim);
  // Comparing the whole list also fixes the number of warnings, one per file, and their order.
  EXPECT_EQ(told, (std::vector<std::string>{
                      "extra.sub: 2 items more than a scenario holds (line 20 holds 2); the rest is ignored",
                      "ocean.sub: 1 item more than a seafloor holds (line 2 holds 3); the items are read in order all the same, "
                      "so from line 2 on each is read one place later than its line puts it, and the last is ignored"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
