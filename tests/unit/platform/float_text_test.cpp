// Numbers printed as "%.9g" and "%.17g" without printf: the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/float_text.h"

namespace bathysim {
namespace {

// The text is cut to the length formatFloat9 returns, so the comparison needs no terminator in the
// buffer.
std::string ours(float v) {
  char out[kFloatTextRoom];
  return std::string(out, formatFloat9(out, v));
}

// The reference text. snprintf returns the length without the terminator, and a float passed here
// widens to double exactly, so its digits stay the same.
std::string printfs(double v, int digits) {
  char out[64];
  return std::string(out, static_cast<size_t>(std::snprintf(out, sizeof out, "%.*g", digits, v)));
}

float fromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(FloatText, GivesPrintfsTextForTheHardCases) {
  // With nine digits, %g changes to exponent form below 1e-4 and from 1e9 on. 999999999.0f is
  // already rounded to 1e9 as a float and prints as 1e+09; 0x4e6e6b28 is that same value, and
  // 0x4e6e6b29 is the next float, 64 higher, which prints as 1.00000006e+09.
  const float cases[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 50.0f, 0.1f, 38.6f, 3.14159265f, 1e-4f, 9.99999e-5f, 1e-5f,
      123456789.0f, 999999999.0f, 1e9f, 1.5e9f, 2.5e10f, 1e-30f, 1e30f,
      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
      0.5f, 0.25f, 0.125f, 1.0f / 3.0f, 16777216.0f, 16777217.0f, 8388608.5f,
      fromBits(0x3f7fffff), fromBits(0x3f800001), fromBits(0x4e6e6b28), fromBits(0x4e6e6b29),
  };
  for (const float v : cases) EXPECT_EQ(ours(v), printfs(v, 9)) << printfs(v, 9);
}

TEST(FloatText, GivesPrintfsTextForRandomBitPatterns) {
  std::mt19937 random(29);
  for (int i = 0; i < 200000; ++i) {
    const float v = fromBits(static_cast<uint32_t>(random()));
    // NaN differs from itself, and infinity minus infinity is NaN, so both are skipped here; the
    // next test covers them.
    if (v != v || v - v != 0.0f) continue;
    ASSERT_EQ(ours(v), printfs(v, 9)) << printfs(v, 9);
  }
}

TEST(FloatText, WritesNonFiniteValuesByName) {
  char out[kFloatTextRoom];
  EXPECT_EQ(std::string(out, formatFloat9(out, std::numeric_limits<float>::infinity())), "inf");
  EXPECT_EQ(std::string(out, formatDouble17(out, -std::numeric_limits<double>::infinity())), "-inf");
  EXPECT_EQ(std::string(out, formatDouble17(out, std::numeric_limits<double>::quiet_NaN())), "nan");
  EXPECT_EQ(std::string(out, formatDouble17(out, 50.246575342465754)), printfs(50.246575342465754, 17));
}

}  // namespace
}  // namespace bathysim
