// The JSON Lines trace of the headless runner.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/trace_writer.h"

namespace bathysim {
namespace {

std::string lineFor(const SimState& s) {
  std::string out;
  appendTraceLine(out, s, 12);
  return out;
}

TEST(TraceLine, StartsWithTheStepAndEndsWithALineFeed) {
  const std::string line = lineFor(SimState{});
  EXPECT_EQ(line.rfind("{\"step\":12,", 0), 0u);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(TraceLine, WritesFloatsSoTheyReadBackExactly) {
  SimState s;
  s.north = 0.1f;
  s.centre_of_gravity = 50.246575342465754;
  s.fore_pump = -3;
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"north\":0.100000001,"), std::string::npos);
  EXPECT_NE(line.find("\"centre_of_gravity\":50.246575342465754,"), std::string::npos);
  EXPECT_NE(line.find("\"fore_pump\":-3,"), std::string::npos);
}

TEST(TraceLine, WritesNanAndInfinitiesAsStrings) {
  SimState s;
  s.speed = std::numeric_limits<float>::quiet_NaN();
  s.depth = std::numeric_limits<float>::infinity();
  s.pitch = -std::numeric_limits<float>::infinity();
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"speed\":\"nan\""), std::string::npos);
  EXPECT_NE(line.find("\"depth\":\"inf\""), std::string::npos);
  EXPECT_NE(line.find("\"pitch\":\"-inf\""), std::string::npos);
}

TEST(TraceLine, EscapesKeysAndNames) {
  SimState s;
  s.key = std::string("\0;", 2);  // F1
  s.seafloor_name = "deep \"sea\"";
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"key\":\"\\u0000;\""), std::string::npos);
  EXPECT_NE(line.find("\"seafloor_name\":\"deep \\\"sea\\\"\""), std::string::npos);
}

TEST(TraceLine, ArraysHoldTheEntriesUsed) {
  SimState s;
  s.contact_depth[1] = 5;
  s.contact_depth[15] = 7;
  s.leak_rate[0] = 2;
  s.contact_view[15] = {1, 2, 3, 4};
  s.profile_y[10] = 9;
  s.colour_rank[15] = 7;
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"contact_depth\":[5,0,0,0,0,0,0,0,0,0,0,0,0,0,7]"), std::string::npos);
  EXPECT_NE(line.find("\"leak_rate\":[2,0,0,0,0,0,0,0,0]"), std::string::npos);
  EXPECT_NE(line.find(",[1,2,3,4]]"), std::string::npos);
  EXPECT_NE(line.find("\"profile_y\":[0,0,0,0,0,0,0,0,0,9]"), std::string::npos);
  EXPECT_NE(line.find("\"colour_rank\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]"), std::string::npos);
  EXPECT_EQ(line.find("depth_grid"), std::string::npos);
  EXPECT_EQ(line.find("glyph_dx_table"), std::string::npos);
}

}  // namespace
}  // namespace bathysim
