// Region masks made from depths: bands hear only their neighbours, basins
// split by a ridge hear each other only over its crest.
#include <gtest/gtest.h>

#include "geodata/acoustic_regions.h"

namespace bathysim {
namespace {

bool hear(const RegionGrid& m, int e1, int n1, int e2, int n2) {
  return (m[gridIndex(e1, n1)] & m[gridIndex(e2, n2)]) != 0;
}

TEST(AcousticRegions, BandsHearThemselvesAndTheirNeighboursOnly) {
  DepthGrid depths{};
  // East 0..19 land and shelf, then slope, abyss and hadal water eastwards.
  const int by_east[] = {-50, 150, 199, 200, 2999, 3000, 5999, 6000, 11000};
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) depths[gridIndex(e, n)] = static_cast<int16_t>(by_east[e / 12]);
  }
  const RegionReport r = depthBands(depths);
  // Columns: 0 land, 12 shelf, 36 slope (200 m), 60 abyss (3000 m), 84 hadal.
  EXPECT_TRUE(hear(r.masks, 0, 0, 12, 0));
  EXPECT_TRUE(hear(r.masks, 12, 0, 36, 0));
  EXPECT_FALSE(hear(r.masks, 12, 0, 60, 0));
  EXPECT_TRUE(hear(r.masks, 36, 0, 60, 0));
  EXPECT_FALSE(hear(r.masks, 36, 0, 84, 0));
  EXPECT_TRUE(hear(r.masks, 60, 0, 84, 0));
  EXPECT_EQ(r.masks[gridIndex(24, 0)], r.masks[gridIndex(12, 0)]);  // 199 m is still shelf
  EXPECT_EQ(r.masks[gridIndex(72, 0)], r.masks[gridIndex(60, 0)]);  // 5999 m is abyss
  EXPECT_EQ(r.lines.size(), 5u);
}

// Two basins 4000 m deep west and east of a ridge at east 50 whose crest is
// at 1500 m, with a shallow bank in the far north-west corner.
DepthGrid ridgeSea() {
  DepthGrid depths{};
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      int d = e >= 48 && e <= 52 ? 1500 : 4000;
      if (e < 10 && n > 90) d = 100;
      depths[gridIndex(e, n)] = static_cast<int16_t>(d);
    }
  }
  return depths;
}

TEST(AcousticRegions, ARidgeSplitsTwoBasinsAndItsCrestHearsBoth) {
  DepthGrid depths = ridgeSea();
  depths[gridIndex(20, 20)] = 4100;  // deeper pockets do not make basins of their own
  const RegionReport r = deepBasins(depths, 2000);
  EXPECT_FALSE(hear(r.masks, 10, 50, 90, 50));
  EXPECT_TRUE(hear(r.masks, 47, 50, 20, 20));
  EXPECT_TRUE(hear(r.masks, 48, 50, 10, 50));  // the crest's edge hears the west...
  EXPECT_FALSE(hear(r.masks, 48, 50, 90, 50));  // ...but not across the crest
  // The middle of the crest borders no basin and lies as near to both.
  EXPECT_TRUE(hear(r.masks, 50, 50, 10, 50));
  EXPECT_TRUE(hear(r.masks, 50, 50, 90, 50));
  EXPECT_TRUE(hear(r.masks, 5, 95, 20, 80));  // the bank borders the west basin
  // West basin 48 x 101 nodes less the bank's 10 x 10, the east one 48 x 101.
  EXPECT_EQ(r.masks[gridIndex(90, 50)], 1);
  EXPECT_EQ(r.masks[gridIndex(10, 50)], 2);
}

TEST(AcousticRegions, GroundAwayFromEveryBasinHearsTheNearestAndBasinsBeyondFifteenAreGround) {
  DepthGrid depths{};
  depths.fill(500);
  // Sixteen one-node pits on a plain, and two pits a ridge apart.
  for (int k = 0; k < 16; ++k) depths[gridIndex(5 + 6 * k, 10)] = static_cast<int16_t>(3000 + k);
  const RegionReport r = deepBasins(depths, 2000);
  int bits_used = 0;
  for (int16_t m : r.masks) bits_used |= m;
  EXPECT_EQ(bits_used, 0x7fff);
  EXPECT_TRUE(hear(r.masks, 5, 90, 5, 10));    // far north above the first pit
  EXPECT_FALSE(hear(r.masks, 5, 90, 11, 10));
  // The sixteenth pit lost its own bit and hears the pits beside it.
  EXPECT_NE(r.masks[gridIndex(95, 10)] & r.masks[gridIndex(89, 10)], 0);

  DepthGrid flat{};
  flat.fill(500);
  EXPECT_EQ(deepBasins(flat, 2000).masks, singleRegion().masks);
}

}  // namespace
}  // namespace bathysim
