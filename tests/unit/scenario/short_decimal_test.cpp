// Short decimals read without strtod: the same doubles, bit for bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "scenario/short_decimal.h"

namespace bathysim {
namespace {

// A text that readShortDecimal declines passes here unchecked, so this proves agreement only for
// the texts it accepts.
void expectStrtodsValue(const std::string& text) {
  double ours = 12345.0;
  if (!readShortDecimal(text, ours)) return;  // left to strtod
  const double theirs = std::strtod(text.c_str(), nullptr);
  // Comparing bytes tells -0 from 0, which == would treat as equal.
  EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << text << ": " << ours << " vs " << theirs;
}

TEST(ShortDecimal, ReadsWhatStrtodReads) {
  // 9007199254740993 is 2^53 + 1, halfway between two doubles; strtod rounds it to the even one,
  // 9007199254740992.
  for (const char* text : {"0", "-0", "+0", "-0.0e5", "0e99999", "17", "-32768", "32767", "1.5", ".25", "5.",
                           "0.1", "3.14159265358979", "1e22", "9007199254740993", "9007199254740992",
                           "1234567890123456789", "4.35e-3", "1E+2", "00000000000000000000000012.5",
                           "0.0000000000000000000001", "123456789012345678e-22"}) {
    expectStrtodsValue(text);
  }
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(29);
  const auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    // Up to 9 digits before the point, possibly none, and 1 to 12 after it, so there is at least
    // one digit.
    text += digits(static_cast<int>(random() % 10)) + "." + digits(1 + static_cast<int>(random() % 12));
    // The cast comes before the subtraction because random() is unsigned: 5 - 30 must give -25,
    // not wrap.
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    expectStrtodsValue(text);
  }
}

TEST(ShortDecimal, LeavesLongAndFarNumbersToStrtod) {
  double value = 7.0;
  for (const char* text : {"12345678901234567890", "9007199254740993.0", "1e23", "1e-23", "1e999999999"}) {
    EXPECT_FALSE(readShortDecimal(text, value)) << text;
  }
  // A declined text leaves the caller's value as it was.
  EXPECT_EQ(value, 7.0);
}

}  // namespace
}  // namespace bathysim
