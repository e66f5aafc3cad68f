// The 24-bit random generator and its seeding.
#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace bathysim {
namespace {

TEST(TerminalRandom, FirstValuesFollowFromTheStartingState) {
  testing::Rig rig;
  EXPECT_EQ(rig.term.randomState(), 327680u);
  // state = (state x 16598013 + 12820163) mod 2^24, worked out separately.
  const uint32_t states[] = {11837123, 8949370, 9722709, 4858052, 5065847};
  for (const uint32_t state : states) {
    EXPECT_EQ(rig.term.random01(), static_cast<float>(state / 16777216.0));
    EXPECT_EQ(rig.term.randomState(), state);
  }
}

TEST(TerminalRandom, SeedPutsTheFoldedHighWordsAboveTheLowByte) {
  testing::Rig rig;
  rig.term.random01();  // state 11837123 = 0xB49EC3, low byte 0xC3
  // 1234.0 is 0x4093480000000000: 0x4093 xor 0x4800 = 0x0893.
  rig.term.seedRandom(1234.0);
  EXPECT_EQ(rig.term.randomState(), 0x0893C3u);
  // -0.123456789 is 0xBFBF9ADD...: 0xBFBF xor 0x9ADD = 0x2562.
  rig.term.seedRandom(-0.123456789);
  EXPECT_EQ(rig.term.randomState(), 0x2562C3u);
  // Every value stays in [0, 1).
  for (int k = 0; k < 1000; ++k) {
    const float r = rig.term.random01();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(TerminalRandom, ABatchGivesTheNumbersOfAsManySingleCalls) {
  // Sizes around the groups the batch jumps ahead by.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{100}}) {
    testing::Rig batched;
    testing::Rig single;
    batched.term.seedRandom(-77.25);
    single.term.seedRandom(-77.25);
    std::vector<float> numbers(size, -1.0f);
    batched.term.random01(numbers);
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(numbers[k], single.term.random01()) << size << " " << k;
    EXPECT_EQ(batched.term.randomState(), single.term.randomState()) << size;
  }
}

}  // namespace
}  // namespace bathysim
