// Short decimal numbers read without the C library: exact digits times an
// exact power of ten, rounded once.
#include "scenario/short_decimal.h"

#include <cstdint>

#include "platform/math/exact_powers_of_ten.h"

namespace bathysim {

// Gathers the digits into one integer and folds the point's place and the exponent into one power
// of ten, then scales once: "12.50e3" becomes 1250 with power 1. The text must not be empty, since
// its first character is read at once.
bool readShortDecimal(std::string_view t, double& value) {
  size_t i = 0;
  const bool negative = t[0] == '-';
  if (t[0] == '+' || t[0] == '-') ++i;
  uint64_t digits = 0;
  int significant = 0;
  int power = 0;
  bool after_point = false;
  for (; i < t.size() && t[i] != 'E' && t[i] != 'e'; ++i) {
    if (t[i] == '.') {
      after_point = true;
      continue;
    }
    if (after_point) --power;
    // A leading zero after the point has already lowered the power, so "0.05" ends as 5 with power
    // -2.
    if (digits == 0 && t[i] == '0') continue;
    if (++significant > 19) return false;
    digits = digits * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  if (i < t.size()) {
    ++i;
    bool negative_power = false;
    if (t[i] == '+' || t[i] == '-') negative_power = t[i++] == '-';
    int written = 0;
    for (; i < t.size(); ++i) {
      // Tested before each further digit, so `written` stays at 10009 or less and cannot overflow.
      if (written > 1000) return false;
      written = written * 10 + (t[i] - '0');
    }
    power += negative_power ? -written : written;
  }
  double magnitude = 0.0;
  if (digits != 0) {
    if (digits > (uint64_t{1} << 53)) return false;
    if (power < -kLargestExactPowerOfTen || power > kLargestExactPowerOfTen) return false;
    magnitude = power >= 0 ? static_cast<double>(digits) * kExactPowersOfTen[power]
                           : static_cast<double>(digits) / kExactPowersOfTen[-power];
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace bathysim
