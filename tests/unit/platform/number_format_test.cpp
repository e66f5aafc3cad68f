// Formatted numbers through picture templates.
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace bathysim {
namespace {

struct PictureCase {
  const char* picture;
  double value;
  const char* printed;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << '"' << c.picture << "\" with " << c.value;
}

class PictureFormat : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFormat, PrintsTheNumberAsTheTemplateSays) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(formatPicture(c.picture, c.value), c.printed) << c.picture << " with " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, PictureFormat,
    ::testing::Values(
        // Right-aligned digits, leading blanks, the sign before the first digit.
        PictureCase{"###", -5, " -5"}, PictureCase{"###", 100, "100"}, PictureCase{"###", 0, "  0"},
        PictureCase{"####.##", 0.5, "   0.50"}, PictureCase{"####.##", -3.25, "  -3.25"},
        PictureCase{"####.##", -0.5, "  -0.50"}, PictureCase{"####.###", 1.234, "   1.234"},
        PictureCase{"###.#", -12.3, "-12.3"}, PictureCase{"#####", 1500, " 1500"},
        // The 0 before the point only where a place is free.
        PictureCase{".##", 0.5, ".50"}, PictureCase{"#.##", -0.5, "-.50"}, PictureCase{"#.##", 0.5, "0.50"},
        // A point with no decimals still prints.
        PictureCase{"##.", 7, " 7."},
        // Literal characters and '_' escapes around the field.
        PictureCase{"##_:", 1, " 1:"}, PictureCase{"##_:", 5, " 5:"}, PictureCase{"##", 30, "30"},
        PictureCase{"x=##m", 4, "x= 4m"}, PictureCase{"_###", 2, "# 2"}, PictureCase{"##_#", 3, " 3#"},
        PictureCase{"N. ##", 3, "N.  3"},
        // One number, so text after it stops at a second field.
        PictureCase{"## ##", 3, " 3 "},
        // No '#' at all: plain text.
        PictureCase{"   ", 42, "   "}, PictureCase{"H", 1, "H"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, PictureFormat,
    ::testing::Values(
        // Ties away from zero, on the exact binary value.
        PictureCase{"#.#", 0.25, "0.3"}, PictureCase{"#.#", -0.25, "-.3"}, PictureCase{"###", 2.5, "  3"},
        PictureCase{"###", -2.5, " -3"}, PictureCase{"###", 0.5, "  1"},
        // 0.15 and 1.005 lie just below their halves in binary.
        PictureCase{"#.#", 0.15, "0.1"}, PictureCase{"#.##", 1.005, "1.00"},
        PictureCase{"#.##", 0.125, "0.13"}, PictureCase{"####.##", 2.675, "   2.67"},
        PictureCase{"####.##", 99.995, " 100.00"},
        // Carries through every digit.
        PictureCase{"###.#", 99.96, "100.0"}, PictureCase{"###", 999.4, "999"},
        // A negative number that rounds to zero keeps its sign.
        PictureCase{"##.#", -0.04, "-0.0"},
        // Tiny magnitudes round to zero.
        PictureCase{"#.##", 1e-300, "0.00"}, PictureCase{"#.##", 4.9e-324, "0.00"}));

INSTANTIATE_TEST_SUITE_P(
    Overflow, PictureFormat,
    ::testing::Values(
        // Up to four extra places: '%' and the number in full.
        PictureCase{"###", 1234, "%1234"}, PictureCase{"###", -999, "%-999"},
        PictureCase{"###", 1234567, "%1234567"}, PictureCase{"###.#", 99999.94, "%99999.9"},
        PictureCase{"#.#", 9.96, "%10.0"}, PictureCase{".##", -0.5, "%-.50"},
        // More: '%' and the exponent form.
        PictureCase{"###", 12345678, "%1.234568E+07"}, PictureCase{"###", -12345678, "%-1.234568E+07"},
        PictureCase{"####.##", 1e10, "%1E+10"}, PictureCase{"##", 1e300, "%1E+300"},
        // Numbers that are not numbers.
        PictureCase{"####.##", std::numeric_limits<double>::quiet_NaN(), "%NAN"},
        PictureCase{"####.##", std::numeric_limits<double>::infinity(), "%INF"},
        PictureCase{"[##]", -std::numeric_limits<double>::infinity(), "[%-INF]"}));

// The digits of |v| rounded to `decimals` places, ties away from zero, from
// the exact decimal expansion of the double.
std::string exactlyRounded(double v, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.80f", std::fabs(v));
  std::string digits(buffer);
  const size_t point = digits.find('.');
  const bool up = digits[point + 1 + decimals] >= '5';
  std::string kept = digits.substr(0, point) + digits.substr(point + 1, decimals);
  if (up) {
    size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0) kept.insert(kept.begin(), '1'); else ++kept[k - 1];
  }
  std::string whole = kept.substr(0, kept.size() - decimals);
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  return decimals > 0 ? whole + "." + kept.substr(kept.size() - decimals) : whole;
}

TEST(PictureFormatRounding, AgreesWithTheExactDecimalExpansion) {
  // Readout-like values, many of them near or at ties of their last place.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> spread(0.0, 2000.0);
  const char* pictures[] = {"#########", "#######.#", "######.##", "#####.###"};
  for (int n = 0; n < 20000; ++n) {
    const int decimals = n % 4;
    double v = spread(random);
    if (n % 3 == 0) v = std::nearbyint(v * 2 * std::pow(10, decimals)) / (2 * std::pow(10, decimals));
    if (n % 5 == 0) v = static_cast<float>(v);
    const std::string want = exactlyRounded(v, decimals);
    std::string got = formatPicture(pictures[decimals], v);
    got.erase(0, got.find_first_not_of(' '));
    ASSERT_EQ(got, want) << v << " with " << decimals << " decimals";
  }
}

}  // namespace
}  // namespace bathysim
