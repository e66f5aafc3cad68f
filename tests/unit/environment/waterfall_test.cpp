// The passive waterfall: contact dots by level and bearing with their
// drawing priority and cursor barbs, and the per-ping tick, noise dots,
// scroll and clearing of the top row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "environment/environment.h"
#include "environment/quiet_sea.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

constexpr int kRow = 151;

struct Waterfall : ::testing::Test {
  void SetUp() override {
    testing::makeQuietSea(rig.s());
    rig.s().ping_due = 1;
  }
  // Marks a contact heard at `level` dB on `bearing` degrees.
  void mark(double level, double bearing) {
    rig.s().received_level = static_cast<float>(level);
    rig.s().bearing = static_cast<float>(bearing);
    markContact(rig.sim);
  }
  testing::Rig rig;
};

TEST_F(Waterfall, LevelChoosesTheColour) {
  struct Case {
    double level;
    int want;  // 0: no dot
  };
  const Case cases[] = {{-20.1, 0}, {-20, 1},  {-15, 1}, {-14.9, 8}, {-10, 8}, {-9.9, 9},
                        {-5, 9},    {-4.9, 3}, {0, 3},   {0.1, 11},  {5, 11},  {5.1, 7},
                        {10, 7},    {10.1, 15}, {60, 15}};
  for (const Case& c : cases) {
    rig.term.setPixel(102, kRow, 0);
    mark(c.level, 100);
    EXPECT_EQ(rig.pixel(102, kRow), c.want) << c.level;
    EXPECT_EQ(rig.s().plot_contact, c.want == 0 ? 0.0f : 1.0f) << c.level;
  }
}

TEST_F(Waterfall, NoDotWithoutAPing) {
  rig.s().ping_due = 0;
  mark(30, 100);
  EXPECT_EQ(rig.pixel(102, kRow), 0);
  EXPECT_EQ(rig.s().bearing, 100.0f);
}

TEST_F(Waterfall, BearingIsRoundedToWholeDegreesAndKept) {
  struct Case {
    double bearing;
    float want_bearing;
  };
  const Case cases[] = {{359.6, 0}, {359.4, 359}, {0.5, 0}, {1.5, 2}, {180.49, 180}};
  for (const Case& c : cases) {
    testing::Rig fresh;
    testing::makeQuietSea(fresh.s());
    fresh.s().ping_due = 1;
    fresh.s().received_level = 0;
    fresh.s().bearing = static_cast<float>(c.bearing);
    markContact(fresh.sim);
    EXPECT_EQ(fresh.s().bearing, c.want_bearing) << c.bearing;
    EXPECT_EQ(fresh.pixel(static_cast<int>(c.want_bearing) + 2, kRow), 3) << c.bearing;
  }
}

TEST_F(Waterfall, StrongerContactKeepsItsBearingWhicheverComesFirst) {
  mark(12, 40);   // white
  mark(-12, 40);  // dark grey: weaker, not drawn
  EXPECT_EQ(rig.pixel(42, kRow), 15);
  EXPECT_EQ(rig.s().plot_contact, 0.0f);
  mark(-12, 41);
  mark(12, 41);
  EXPECT_EQ(rig.pixel(43, kRow), 15);
  EXPECT_EQ(rig.s().plot_contact, 1.0f);
  mark(12, 41);  // equal rank does not draw again
  EXPECT_EQ(rig.s().plot_contact, 0.0f);
}

TEST_F(Waterfall, CursorBarbsShowAContactWellAboveOrBelow) {
  struct Case {
    float elevation;
    int want_upper, want_lower;
  };
  const Case cases[] = {{0.2f, 10, 0}, {-0.2f, 0, 10}, {0.175f, 0, 0}, {-0.1f, 0, 0}};
  const int c = 120;
  for (const Case& k : cases) {
    rig.s().cursor_bearing = c;
    for (int x = c; x <= c + 4; ++x) {
      for (int y : {133, 134, 137, 138}) rig.term.setPixel(x, y, 5);
    }
    rig.term.setPixel(c + 2, kRow, 0);
    rig.s().elevation_angle = k.elevation;
    mark(0, c);
    for (auto [x, y] : {std::pair{c + 1, 133}, {c, 134}, {c + 3, 133}, {c + 4, 134}}) {
      EXPECT_EQ(rig.pixel(x, y), k.want_upper) << k.elevation << " at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{c + 1, 138}, {c, 137}, {c + 3, 138}, {c + 4, 137}}) {
      EXPECT_EQ(rig.pixel(x, y), k.want_lower) << k.elevation << " at " << x << "," << y;
    }
    EXPECT_EQ(rig.pixel(c + 2, 133), 5) << "the cursor stroke is left alone";
  }
}

TEST_F(Waterfall, NoBarbsForAContactOffTheCursor) {
  rig.s().cursor_bearing = 120;
  rig.s().elevation_angle = 0.5f;
  mark(0, 121);
  EXPECT_EQ(rig.pixel(121, 133), 0);
}

TEST_F(Waterfall, NoiseDotsGrowWithSpeedAndNearTheSurfaceWithTheSea) {
  struct Case {
    float depth, speed, sea_state;
    float want_count;  // -1: not checked
    int want_draws;
  };
  const float huge = 1e30f;
  const Case cases[] = {
      {0, 0, 4, 144, 288},
      {500, 0, 4, 46, 92},
      {100, 0, 0, 44, 88},
      {100, 3, 0, 74, 148},
      // No speed the hull can reach asks for this many; the row is covered
      // ten times over and the step goes on.
      {100, huge, 0, -1, 2 * 3660},
      {100, std::numeric_limits<float>::quiet_NaN(), 0, std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    testing::Rig fresh;
    testing::Rig reference;
    testing::makeQuietSea(fresh.s());
    fresh.s().depth = c.depth;
    fresh.s().speed = c.speed;
    fresh.s().sea_state = c.sea_state;
    advanceWaterfall(fresh.sim);
    if (std::isnan(c.want_count)) {
      EXPECT_TRUE(std::isnan(fresh.s().speckle_count));
    } else if (c.want_count >= 0) {
      EXPECT_EQ(fresh.s().speckle_count, c.want_count) << c.depth << " " << c.speed;
    }
    for (int k = 0; k < c.want_draws; ++k) reference.term.random01();
    EXPECT_EQ(fresh.term.randomState(), reference.term.randomState()) << c.depth << " " << c.speed;
  }
}

TEST_F(Waterfall, NoiseDotsFollowTheDrawsAndKeepTheLastColour) {
  // Every dot draws its bearing, then its colour; a draw that passes none
  // of the tests keeps the colour of the dot before, and the first dot of
  // the row the colour of the time tick. 44 dots in still deep water, 144
  // at the surface in a sea of 4 (the colour carried across many dots).
  struct Case {
    float depth, speed, sea_state;
    int dots;
  };
  for (const Case c : {Case{100, 0, 0, 44}, Case{0, 0.5f, 4, 149}}) {
    testing::Rig fresh;
    testing::makeQuietSea(fresh.s());
    SimState& s = fresh.s();
    s.ping_counter = 40;
    s.depth = c.depth;
    s.speed = c.speed;
    s.sea_state = c.sea_state;
    testing::Rig reference;
    int want[367] = {};
    double colour = 9;  // the tick
    const double v = c.speed;
    const double sea = c.sea_state / 120.0;
    const double thresholds[][2] = {{0.1, 1},
                                    {0.5 - v / 50 - sea, 8},
                                    {0.7 - v / 43 - sea, 9},
                                    {0.8 - v / 47 - sea, 3},
                                    {0.85 - v / 62 - sea, 11},
                                    {0.9 - v / 90 - sea, 7},
                                    {0.95 - v / 163 - sea, 15}};
    float last_draw = 0;
    for (int n = 1; n <= c.dots; ++n) {
      const int b = static_cast<int>(std::nearbyint(reference.term.random01() * 359.0)) + 1;
      last_draw = reference.term.random01();
      const double d = last_draw;
      for (auto [limit, kind] : thresholds) {
        if (d > limit) colour = kind;
      }
      want[b + 1] = static_cast<int>(colour);
    }
    advanceWaterfall(fresh.sim);
    for (int x = 2; x <= 361; ++x) ASSERT_EQ(fresh.pixel(x, kRow + 1), want[x]) << c.dots << " dots, column " << x;
    EXPECT_EQ(s.speckle_draw, last_draw);
    EXPECT_EQ(fresh.term.randomState(), reference.term.randomState());
  }
}

TEST_F(Waterfall, ScrollMovesEveryRowDownByOneAndClearsTheTop) {
  SimState& s = rig.s();
  s.ping_counter = 40;
  // A pattern in every row of the waterfall, away from the noise columns.
  for (int y = 151; y <= 209; ++y) {
    rig.term.setPixel(1, y, y % 16);
    rig.term.setPixel(366, y, (y + 3) % 16);
  }
  rig.term.setPixel(362, kRow, 5);
  rig.term.setPixel(1, 210, 6);
  advanceWaterfall(rig.sim);
  for (int y = 152; y <= 209; ++y) {
    EXPECT_EQ(rig.pixel(1, y), (y - 1) % 16) << "row " << y;
    if (y > 152) {
      EXPECT_EQ(rig.pixel(366, y), (y + 2) % 16) << "row " << y;
    }
  }
  for (int x = 364; x <= 366; ++x) EXPECT_EQ(rig.pixel(x, 152), 9);  // the tick moved down
  EXPECT_EQ(rig.pixel(1, 210), 6);                                    // below the waterfall
  for (int x = 1; x <= 366; ++x) {
    if (x == 362 || x == 363) continue;
    EXPECT_EQ(rig.pixel(x, kRow), 0) << "column " << x;
  }
  EXPECT_EQ(rig.pixel(362, kRow), 5);  // columns 362 and 363 of the top row are never drawn
}

TEST_F(Waterfall, TickOnlyEveryFortiethPing) {
  rig.s().ping_counter = 39;
  rig.term.setPixel(365, kRow, 7);
  advanceWaterfall(rig.sim);
  EXPECT_EQ(rig.pixel(365, kRow + 1), 0);
}

}  // namespace
}  // namespace bathysim
