// The JSON Lines trace of the headless runner.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/trace_writer.h"

namespace bathysim {
namespace {

// The line is appended to an empty string, so the tests see one whole trace line and nothing
// before it. The step number is fixed at 12, which the first test looks for.
std::string lineFor(const SimState& s) {
  std::string out;
  appendTraceLine(out, s, 12);
  return out;
}

TEST(TraceLine, StartsWithTheStepAndEndsWithALineFeed) {
  const std::string line = lineFor(SimState{});
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(line.rfind("{\"step\":12,", 0), 0u);
  EXPECT_EQ(line.back(), '\n');
  // The first line feed is also the last character, so none stands inside the record: one step
  // stays one line.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(TraceLine, WritesFloatsSoTheyReadBackExactly) {
  SimState s;
  // 0.1f is really 0.10000000149..., and nine significant digits are enough for any float to read
  // back as the same value. The double below needs up to seventeen. The comma ending each searched
  // text also pins the last digit, so a longer number would not match.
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
  // JSON has no number for NaN or the infinities, so the searched texts include the quotes.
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
  // The length is given because a string built from the bare literal would end at its leading NUL
  // and be empty.
  s.key = std::string("\0;", 2);  // F1
  s.seafloor_name = "deep \"sea\"";
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"key\":\"\\u0000;\""), std::string::npos);
  EXPECT_NE(line.find("\"seafloor_name\":\"deep \\\"sea\\\"\""), std::string::npos);
}

TEST(TraceLine, ArraysHoldTheEntriesUsed) {
  SimState s;
  // Entries 1 and 15 come out first and last of fifteen, so contact arrays are written from index
  // 1 and index 0 is left out. The leak rates and colour ranks do use index 0.
  s.contact_depth[1] = 5;
  s.contact_depth[15] = 7;
  s.leak_rate[0] = 2;
  s.contact_view[15] = {1, 2, 3, 4};
  s.profile_y[10] = 9;
  s.colour_rank[15] = 7;
  const std::string line = lineFor(s);
  EXPECT_NE(line.find("\"contact_depth\":[5,0,0,0,0,0,0,0,0,0,0,0,0,0,7]"), std::string::npos);
  EXPECT_NE(line.find("\"leak_rate\":[2,0,0,0,0,0,0,0,0]"), std::string::npos);
  // The second closing bracket shows that contact 15 is the last row of the outer array.
  EXPECT_NE(line.find(",[1,2,3,4]]"), std::string::npos);
  EXPECT_NE(line.find("\"profile_y\":[0,0,0,0,0,0,0,0,0,9]"), std::string::npos);
  EXPECT_NE(line.find("\"colour_rank\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7]"), std::string::npos);
  EXPECT_EQ(line.find("depth_grid"), std::string::npos);
  EXPECT_EQ(line.find("glyph_dx_table"), std::string::npos);
}

TEST(TraceLine, AWriterKeepingTextsGivesTheLinesWrittenAfresh) {
  // Values change, come back and change kind (a NaN, -0) between lines.
  SimState a;
  a.north = 0.1f;
  a.contact_view[3][2] = 7.5f;
  a.colour_rank[4] = 2;
  // Starting from a copy, b differs from a only in the fields set below; the rest keep their
  // values from line to line.
  SimState b = a;
  b.north = std::numeric_limits<float>::quiet_NaN();
  b.contact_view[3][2] = -0.0f;
  b.colour_rank[4] = -2;
  b.centre_of_gravity = 1e-300;
  b.key = "\xdb";
  TraceLineWriter writer;
  int64_t step = 0;
  // The order covers a change, a state repeated with its NaN, a return to earlier values and a
  // second change. The step still rises on the repeat, so no two lines are alike.
  for (const SimState* s : {&a, &b, &b, &a, &b}) {
    std::string kept;
    writer.append(kept, *s, ++step);
    // The lambda builds the expected line in a string of its own, with no writer behind it. Any
    // text the writer kept too long would show up as a difference.
    EXPECT_EQ(kept, [&] { std::string fresh; appendTraceLine(fresh, *s, step); return fresh; }());
  }
}

TEST(NonFiniteFields, AreFoundWhereverTheyAreAndNamedAsTheTraceNamesThem) {
  EXPECT_FALSE(hasNonFiniteField(SimState{}));
  EXPECT_EQ(nonFiniteFields(SimState{}).count, 0);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    // A plain function pointer is enough since the lambdas capture nothing. The value arrives as a
    // float and widens to a double for centre_of_gravity, keeping its infinity.
    void (*spoil)(SimState&, float);
    float value;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {[](SimState& s, float v) { s.north = v; }, inf, "north", "inf"},
      {[](SimState& s, float v) { s.centre_of_gravity = v; }, -inf, "centre_of_gravity", "-inf"},
      {[](SimState& s, float v) { s.contact_north[15] = v; }, nan, "contact_north[15]", "nan"},
      {[](SimState& s, float v) { s.leak_arm[0] = v; }, inf, "leak_arm[0]", "inf"},
      {[](SimState& s, float v) { s.contact_view[2][1] = v; }, nan, "contact_view[2][1]", "nan"},
      {[](SimState& s, float v) { s.profile_y[10] = v; }, -inf, "profile_y[10]", "-inf"},
      // Either end of a run of adjacent floats, and a float alone.
      {[](SimState& s, float v) { s.last_tick = v; }, nan, "last_tick", "nan"},
      {[](SimState& s, float v) { s.neutral_trim = v; }, inf, "neutral_trim", "inf"},
      {[](SimState& s, float v) { s.aft_trim = v; }, nan, "aft_trim", "nan"},
      {[](SimState& s, float v) { s.class_colour = v; }, -inf, "class_colour", "-inf"},
      {[](SimState& s, float v) { s.leak_arm[8] = v; }, nan, "leak_arm[8]", "nan"},
  };
  for (const Case& c : cases) {
    // A new state for each case leaves one spoiled field, so the count must be 1 and the first
    // name found must be that field's.
    SimState s;
    c.spoil(s, c.value);
    EXPECT_TRUE(hasNonFiniteField(s)) << c.name;
    const NonFiniteFields found = nonFiniteFields(s);
    EXPECT_EQ(found.count, 1);
    EXPECT_EQ(found.first, c.name);
    EXPECT_EQ(found.first_value, c.text);
  }
  // The widest and the smallest finite values are no infinity, as a float
  // and as a double.
  SimState extremes;
  extremes.north = std::numeric_limits<float>::max();
  extremes.east = -std::numeric_limits<float>::max();
  extremes.depth = std::numeric_limits<float>::denorm_min();
  extremes.heading = -0.0f;
  // This value would overflow to an infinity if narrowed to a float, so the field has to be tested
  // as a double.
  extremes.centre_of_gravity = -std::numeric_limits<double>::max();
  EXPECT_FALSE(hasNonFiniteField(extremes));
  extremes.centre_of_gravity = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(hasNonFiniteField(extremes));
  // Entries the trace leaves out are not looked at.
  SimState unused;
  unused.contact_north[0] = inf;
  unused.profile_y[0] = nan;
  EXPECT_FALSE(hasNonFiniteField(unused));
  // The same state now gets a bad value in the last entry that is written, which must be found
  // although the two at index 0 are passed over.
  unused.contact_view[15][3] = inf;
  EXPECT_TRUE(hasNonFiniteField(unused));
}

}  // namespace
}  // namespace bathysim
