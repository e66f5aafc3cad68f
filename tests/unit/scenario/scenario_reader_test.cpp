// Reading scenario files: the item syntax, the fields each item fills, and
// the message that names the line and item of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "scenario/scenario_files.h"
#include "scenario/scenario_fixtures.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

using testing::crlfLines;
using testing::fixtureText;
using testing::joinLines;

// Checks what the scenario parser accepts, which field each item lands in and the exact message
// when an item is refused. Most tests take the lines of good.sub, replace one or more, join them
// and parse the result into a fresh state, so whatever differs comes from the replaced lines. Good
// input is compared field by field, bad input by the text of the RunFailure it throws. The last
// two tests go through readScenario and a file store, to cover finding the file by its scenario
// name.
SimState parsed(const std::string& text) {
  SimState s;
  parseScenario(text, "good.sub", s);
  return s;
}

// Turns the expected exception into a string to compare. Input that is read without error gives a
// text equal to none of the expected messages, so the comparison fails; an exception of another
// type passes through and fails the test.
std::string failureOf(const std::string& text) {
  try {
    parsed(text);
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "(read without complaint)";
}

// The contact values are formulas of the index, so an item in the wrong field or contact shows up:
// contact 4 has signature 40, north 14, east 24.5, speed 4 and depth 200. The comparisons are
// exact, with no tolerance.
TEST(ScenarioReader, FillsEveryFieldInFileOrder) {
  const SimState s = parsed(fixtureText("good.sub"));
  EXPECT_EQ(s.random_seed, 12345.0f);
  EXPECT_EQ(s.seafloor_name, "flat");
  EXPECT_EQ(s.north, 50.5f);
  EXPECT_EQ(s.east, 40.25f);
  EXPECT_EQ(s.heading, static_cast<float>(1.570796));
  EXPECT_EQ(s.depth, 120.0f);
  EXPECT_EQ(s.speed, 2.5f);
  EXPECT_EQ(s.fore_trim, 1000.0f);
  EXPECT_EQ(s.aft_trim, 2000.0f);
  EXPECT_EQ(s.ballast_mass, 30000.0f);
  EXPECT_EQ(s.spare_value, 7.0f);
  EXPECT_EQ(s.sea_state, 3.0f);
  EXPECT_EQ(s.layer1_depth, 100.0f);
  EXPECT_EQ(s.layer2_depth, 300.0f);
  EXPECT_EQ(s.left_pod_power, 549000.0f);
  EXPECT_EQ(s.centre_pod_power, 0.0f);
  EXPECT_EQ(s.right_pod_power, 549000.0f);
  EXPECT_EQ(s.horizontal_speed, 1.5f);
  EXPECT_EQ(s.vertical_speed, 0.25f);
  EXPECT_EQ(s.contact_signature[1], static_cast<float>(8.7e-05));
  EXPECT_EQ(s.contact_signature[2], static_cast<float>(1.234568e+07));
  EXPECT_EQ(s.contact_signature[3], static_cast<float>(1e-08));
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    SCOPED_TRACE(i);
    // The first three signatures do not follow the formula and are checked one by one above.
    if (i > 3) {
      EXPECT_EQ(s.contact_signature[i], 10.0f * i);
    }
    EXPECT_EQ(s.contact_north[i], 10.0f + i);
    EXPECT_EQ(s.contact_east[i], 20.5f + i);
    EXPECT_EQ(s.contact_speed[i], static_cast<float>(i));
    EXPECT_EQ(s.contact_depth[i], 50.0f * i);
    // The index supplies the digits after the point, so contact 3 has -.3, contact 10 has -.10 and
    // contact 15 has -.15. Going through double and then float matches the conversion the reader
    // is held to.
    EXPECT_EQ(s.contact_heading[i], static_cast<float>(std::stod("-." + std::to_string(i))));
    // Each contact starts at its own speed, at the full factor.
    EXPECT_EQ(s.contact_base_speed[i], static_cast<float>(i));
    EXPECT_EQ(s.contact_speed_factor[i], 1.0f);
  }
  EXPECT_EQ(s.met_hours, 1.0f);
  EXPECT_EQ(s.met_minutes, 2.0f);
  EXPECT_EQ(s.met_seconds, 3.25f);
}

// Other spellings of the first line that must read as the fixture's own.
TEST(ScenarioReader, ItemSyntaxVariantsReadTheSame) {
  const std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  const SimState expected = parsed(joinLines(lines));
  struct Case {
    const char* what;
    const char* line1;
  };
  // Each line gives the same seven values, for example 4025E-2 for 40.25. In the last case the
  // name keeps its comma, because blanks after an unquoted name belong to the name and would not
  // end it.
  const Case cases[] = {
      {"no blanks at all", "12345,flat,50.5,40.25,1.570796,120,2.5"},
      {"blanks and tabs around commas", "   12345\t,  flat,\t50.5  ,40.25 , 1.570796,120 ,2.5   "},
      {"signs and exponents", "+1.2345E+04,flat,5.05e1,4025E-2,1570796e-6,+120,25E-01"},
      {"point without digits after it", "12345.,flat,50.5,40.25,1.570796,120.,2.5"},
      {"quoted name", "12345,\"flat\" ,50.5,40.25,1.570796,120,2.5"},
      {"items parted by blanks only", "12345,flat,50.5 40.25  1.570796 120 2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> edited = lines;
    edited[0] = c.line1;
    const SimState s = parsed(joinLines(edited));
    EXPECT_EQ(s.random_seed, expected.random_seed);
    EXPECT_EQ(s.seafloor_name, "flat");
    EXPECT_EQ(s.north, expected.north);
    EXPECT_EQ(s.east, expected.east);
    EXPECT_EQ(s.heading, expected.heading);
    EXPECT_EQ(s.depth, expected.depth);
    EXPECT_EQ(s.speed, expected.speed);
    EXPECT_EQ(s.fore_trim, expected.fore_trim);
    EXPECT_EQ(s.met_seconds, expected.met_seconds);
  }
}

TEST(ScenarioReader, AnyLineEndEndsALine) {
  const std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  for (const char* line_end : {"\n", "\r"}) {
    SCOPED_TRACE(line_end[0] == '\n' ? "LF" : "CR");
    const SimState s = parsed(joinLines(lines, line_end));
    EXPECT_EQ(s.speed, 2.5f);
    EXPECT_EQ(s.fore_trim, 1000.0f);
    EXPECT_EQ(s.contact_heading[15], static_cast<float>(-0.15));
    EXPECT_EQ(s.met_seconds, 3.25f);
  }
  // The last line needs no line end, and what follows the last item is ignored.
  std::string text = fixtureText("good.sub");
  EXPECT_EQ(parsed(text.substr(0, text.size() - 2)).met_seconds, 3.25f);
  EXPECT_EQ(parsed(text + " 99 , junk\r\n").met_seconds, 3.25f);
}

TEST(ScenarioReader, NameItemKeepsBlanksAndQuotedCommas) {
  struct Case {
    const char* item;
    const char* name;
  };
  const Case cases[] = {
      {"deep sea  ", "deep sea  "},  // blanks inside and after belong to the name
      {"   deep", "deep"},           // blanks before it do not
      {"\"a, b\"", "a, b"},
      {"\"a, b\"   ", "a, b"},
      {"a very long seafloor name", "a very long seafloor name"},
  };
  std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The numbers around the name show where it ended: had the comma inside the quotes split the
    // name, the item for north would no longer be 2.
    lines[0] = std::string("1,") + c.item + ",2,3,4,5,6";
    const SimState s = parsed(joinLines(lines));
    EXPECT_EQ(s.seafloor_name, c.name);
    EXPECT_EQ(s.north, 2.0f);
    EXPECT_EQ(s.speed, 6.0f);
  }
}

// The nearest double of the decimal text, then the nearest float.
TEST(ScenarioReader, NumbersAreConvertedExactly) {
  std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  // 3.4028234E+38 is the largest float and must still pass, while 1E-50 becomes zero without
  // complaint. 16777217 is 2^24 + 1, midway between the floats 16777216 and 16777218. The last
  // number lies just above 1 + 2^-24; converted straight to float it would give the next float
  // above 1, so it tells the two-step conversion apart.
  lines[0] = "0.1,flat,3.4028234E+38,1E-50,-0,16777217,1.0000000596046447753907";
  const SimState s = parsed(joinLines(lines));
  EXPECT_EQ(s.random_seed, static_cast<float>(0.1));
  EXPECT_EQ(s.north, 3.4028234e38f);
  EXPECT_EQ(s.east, 0.0f);  // below the smallest float
  EXPECT_EQ(s.heading, 0.0f);
  EXPECT_EQ(s.depth, 16777216.0f);  // halfway, to even
  // Just above halfway between two floats, but its nearest double is the
  // halfway point itself, which goes to even.
  EXPECT_EQ(s.speed, 1.0f);
}

TEST(ScenarioReader, BadInputNamesFileLineAndItem) {
  const std::vector<std::string> lines = crlfLines(fixtureText("good.sub"));
  struct Case {
    size_t line;          // 1-based line to replace; 0 inserts nothing
    const char* text;     // the new line ("\x01" drops the line)
    const char* message;
  };
  const Case cases[] = {
      {4, " 1 , 10 , abc , 3 , 50 , 0 ",
       "good.sub line 4, item 3: expected a number (contact_east of contact 1), found \"abc\""},
      {2, " 1000 , 2000 , 30000 , 7 , 3 , 100 , 300 ,",
       "good.sub line 2, item 8: expected a number (left_pod_power), found the end of the line"},
      {3, " 549000 ,, 0 , 549000 , 1.5 , .25 ",
       "good.sub line 3, item 2: expected a number (centre_pod_power), found a comma"},
      {5, "", "good.sub line 5, item 1: expected a number (contact_signature of contact 2), found the end of the line"},
      {5, "   ", "good.sub line 5, item 1: expected a number (contact_signature of contact 2), found the end of the line"},
      {19, "\x01", "good.sub line 19, item 1: expected a number (met_hours), found the end of the file"},
      {19, " 1 , 2 ", "good.sub line 20, item 1: expected a number (met_seconds), found the end of the file"},
      {19, " 1 , 2 , 3.2.5 ", "good.sub line 19, item 3: expected a number (met_seconds), found \"3.2.5\""},
      {19, " 1 , 2E , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \"2E\""},
      {19, " 1 , . , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \".\""},
      {19, " 1 , - , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \"-\""},
      {19, " 1 , 12abc , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \"12abc\""},
      {19, " 1 , nan , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \"nan\""},
      {19, " 1 , 0x10 , 3 ", "good.sub line 19, item 2: expected a number (met_minutes), found \"0x10\""},
      {19, " 1 , 1E39 , 3 ",
       "good.sub line 19, item 2: expected a number within the range of a 32-bit float (met_minutes), found \"1E39\""},
      {19, " 1 , -1E400 , 3 ",
       "good.sub line 19, item 2: expected a number within the range of a 32-bit float (met_minutes), found \"-1E400\""},
      {1, " 1 ,, 2 , 3 , 4 , 5 , 6 ", "good.sub line 1, item 2: expected a name (seafloor_name), found an empty item"},
      {1, " 1 ,\"flat, 2 , 3 , 4 , 5 , 6 ",
       "good.sub line 1, item 2: expected a closing double quote after the name, found the end of the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> edited = lines;
    if (std::string(c.text) == "\x01") {
      edited.erase(edited.begin() + static_cast<long>(c.line) - 1);
    } else {
      edited[c.line - 1] = c.text;
    }
    EXPECT_EQ(failureOf(joinLines(edited)), c.message);
  }
  // A control character in the item is shown by its code, a long item cut.
  std::vector<std::string> edited = lines;
  edited[18] = " 1 , 2\x1b , 3 ";
  EXPECT_EQ(failureOf(joinLines(edited)),
            "good.sub line 19, item 2: expected a number (met_minutes), found \"2\\x1B\"");
  edited[18] = " 1 , " + std::string(40, 'x') + " , 3 ";
  // 24 of the 40 characters are shown, then three dots.
  EXPECT_EQ(failureOf(joinLines(edited)), "good.sub line 19, item 2: expected a number (met_minutes), found \"" +
                                              std::string(24, 'x') + "...\"");
  EXPECT_EQ(failureOf(""), "good.sub line 1, item 1: expected a number (random_seed), found the end of the file");
}

TEST(ScenarioReader, ReadsScenarioNamePlusSubThroughTheFileStore) {
  testing::Rig rig(testing::storeIn(testing::scenarioFixtureDir()));
  rig.s().scenario_name = "good";
  readScenario(rig.sim);
  EXPECT_EQ(rig.s().seafloor_name, "flat");
  EXPECT_EQ(rig.s().met_seconds, 3.25f);

  // The stray comma at the end of line 2 must not shift the later items.
  rig.s().scenario_name = "trailing_comma";
  try {
    readScenario(rig.sim);
    // ADD_FAILURE records the failure without throwing, so the catch below does not see it.
    ADD_FAILURE() << "read without complaint";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "trailing_comma.sub line 2, item 8: expected a number (left_pod_power), found the end of the line");
  }
}

TEST(ScenarioReader, MissingOrUnreadableFileIsARunFailure) {
  const std::string dir = testing::makeTempDir();
  testing::Rig rig(testing::storeIn(dir));
  rig.s().scenario_name = "absent";
  try {
    readScenario(rig.sim);
    ADD_FAILURE() << "read without complaint";
  } catch (const RunFailure& failure) {
    // This has to run before the folder is created, while the directory is still empty and the
    // list of scenarios found is "none".
    EXPECT_EQ(std::string(failure.what()), "cannot find absent.sub (looked in " + dir + "); scenarios found: none");
  }
  // A folder of that name is no scenario either.
  std::filesystem::create_directory(dir + "/folder.sub");
  rig.s().scenario_name = "folder";
  EXPECT_THROW(readScenario(rig.sim), RunFailure);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bathysim
