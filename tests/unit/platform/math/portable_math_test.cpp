// The program's own transcendental functions: close to the C library's
// everywhere (at most one unit in the last place), and the special values;
// rounding half to even, the sign of a zero kept.
#include "platform/math/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "round_half_even_cases.h"

namespace bathysim {
namespace {

// Reads each double's bits as an integer, where neighbouring values of one sign differ by 1, and
// subtracts. A distance of 1 is thus one unit in the last place at any magnitude.
int64_t ulpsApart(double a, double b) {
  int64_t ia = 0;
  int64_t ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  // Negative doubles have bits that grow as the value falls, so they are mirrored to run on below
  // zero: -0.0 becomes 0, the same as +0.0, and the smallest negative subnormal becomes -1.
  if (ia < 0) ia = std::numeric_limits<int64_t>::min() - ia;
  if (ib < 0) ib = std::numeric_limits<int64_t>::min() - ib;
  return ia > ib ? ia - ib : ib - ia;
}

TEST(PortableMath, WithinOneUlpOfTheCLibrary) {
  struct Case {
    const char* name;
    double (*ours)(double);
    double (*theirs)(double);
    double lo, hi;
  };
  // The small ranges are needed because 20000 even draws over two million would hardly ever land
  // within 7 of zero. The exp range stays clear of overflow and of subnormal results.
  const Case cases[] = {
      {"sin", bathysim_libm_sin, [](double x) { return std::sin(x); }, -1e6, 1e6},
      {"sin small", bathysim_libm_sin, [](double x) { return std::sin(x); }, -7, 7},
      {"cos", bathysim_libm_cos, [](double x) { return std::cos(x); }, -1e6, 1e6},
      {"cos small", bathysim_libm_cos, [](double x) { return std::cos(x); }, -7, 7},
      {"atan", bathysim_libm_atan, [](double x) { return std::atan(x); }, -50, 50},
      {"exp", bathysim_libm_exp, [](double x) { return std::exp(x); }, -700, 700},
      {"log", bathysim_libm_log, [](double x) { return std::log(x); }, 1e-300, 1e6},
      {"pow 10^x", [](double x) { return bathysim_libm_pow(10.0, x); },
       [](double x) { return std::pow(10.0, x); }, -30, 30},
      {"pow x^0.37", [](double x) { return bathysim_libm_pow(x, 0.37); },
       [](double x) { return std::pow(x, 0.37); }, 0, 1e4},
  };
  // One generator with a fixed seed serves all rows in turn, so adding or moving a row changes the
  // inputs of those after it.
  std::mt19937_64 random(7);
  for (const Case& c : cases) {
    std::uniform_real_distribution<double> pick(c.lo, c.hi);
    for (int k = 0; k < 20000; ++k) {
      const double x = pick(random);
      // The first miss ends the whole test, so later rows are not tried.
      ASSERT_LE(ulpsApart(c.ours(x), c.theirs(x)), 1) << c.name << " of " << x;
    }
  }
}

TEST(PortableMath, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(bathysim_libm_sin(0.0), 0.0);
  EXPECT_EQ(bathysim_libm_cos(0.0), 1.0);
  EXPECT_TRUE(std::isnan(bathysim_libm_sin(inf)));
  EXPECT_EQ(bathysim_libm_atan(inf), std::atan(inf));
  // Doubles end near e^709.8, and below about e^-745 the result rounds to zero.
  EXPECT_EQ(bathysim_libm_exp(1000.0), inf);
  EXPECT_EQ(bathysim_libm_exp(-1000.0), 0.0);
  EXPECT_EQ(bathysim_libm_log(0.0), -inf);
  EXPECT_TRUE(std::isnan(bathysim_libm_log(-1.0)));
  EXPECT_EQ(bathysim_libm_pow(2.0, 10.0), 1024.0);
  EXPECT_EQ(bathysim_libm_pow(0.0, -1.0), inf);
  // A negative base has a real power only for whole exponents; 1.0 / 3.0 is not whole, while the
  // odd 3.0 keeps the minus sign.
  EXPECT_TRUE(std::isnan(bathysim_libm_pow(-8.0, 1.0 / 3.0)));
  EXPECT_EQ(bathysim_libm_pow(-2.0, 3.0), -8.0);
}

TEST(PortableMath, RoundHalfEvenTiesToEvenAndKeepsTheSign) {
  for (const auto& c : round_half_even_cases::kCases) {
    volatile double value = c.value;  // rounded at run time, not folded
    const double got = roundHalfEven(value);
    EXPECT_EQ(got, c.rounded) << c.name;
    // 0.0 and -0.0 compare equal, so only the sign bit tells whether -0.3 gave -0.0.
    EXPECT_EQ(std::signbit(got), std::signbit(c.rounded)) << c.name;
  }
  EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(roundHalfEven(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace bathysim
