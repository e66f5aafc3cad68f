// "%.9g" of a float by scaling with an exact power of ten: the product
// |v| * 10^k is rounded once, so it lies within 2^-23 of the exact value;
// unless that is within 2^-20 of half a unit, rounding it to the nearest
// whole number gives the nine digits printf gives. Ties, subnormals and
// magnitudes beyond the exact powers of ten take snprintf.
#include "platform/float_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/math/exact_powers_of_ten.h"

namespace bathysim {

namespace {


size_t printed(char* out, double value, int digits) {
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  std::memcpy(out, buffer, static_cast<size_t>(n));
  return static_cast<size_t>(n);
}

size_t nonFinite(char* out, double value) {
  const char* text = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  const size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

// |v| * 10^k from an exact power of ten, rounded once.
double scaled(double magnitude, int k) {
  return k >= 0 ? magnitude * kExactPowersOfTen[k] : magnitude / kExactPowersOfTen[-k];
}

bool exactPower(int k) { return k >= -kLargestExactPowerOfTen && k <= kLargestExactPowerOfTen; }

// Nine significant digits `digits` (100000000..999999999) times
// 10^(exponent - 8), laid out as "%g" does: fixed notation for exponents
// -4..8, otherwise d.ddde+XX, trailing zeros and a bare point dropped.
size_t layOut(char* out, bool negative, uint32_t digits, int exponent) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char d[9];
  d[0] = static_cast<char>('0' + digits / 100000000u);
  uint32_t rest = digits % 100000000u;
  for (int i = 7; i >= 1; i -= 2) {
    std::memcpy(d + i, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  int significant = 9;
  while (significant > 1 && d[significant - 1] == '0') --significant;
  char* p = out;
  if (negative) *p++ = '-';
  if (exponent >= -4 && exponent < 9) {
    if (exponent >= 0) {
      const int whole = exponent + 1;
      std::memcpy(p, d, static_cast<size_t>(whole));
      p += whole;
      if (significant > whole) {
        *p++ = '.';
        std::memcpy(p, d + whole, static_cast<size_t>(significant - whole));
        p += significant - whole;
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -exponent - 1; ++i) *p++ = '0';
      std::memcpy(p, d, static_cast<size_t>(significant));
      p += significant;
    }
  } else {
    *p++ = d[0];
    if (significant > 1) {
      *p++ = '.';
      std::memcpy(p, d + 1, static_cast<size_t>(significant - 1));
      p += significant - 1;
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
  }
  return static_cast<size_t>(p - out);
}

}  // namespace

size_t formatFloat9(char* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  if (biased == 0xff) return nonFinite(out, value);
  if ((bits & 0x7fffffffu) == 0) {
    if (negative) *out++ = '-';
    *out = '0';
    return negative ? 2 : 1;
  }
  if (biased == 0) return printed(out, value, 9);  // subnormal

  const double magnitude = std::fabs(static_cast<double>(value));
  // floor(log10 |v|) is this or one more (1233 / 4096 is just under log10 2).
  const int binary_exponent = biased - 127;
  const int estimate = (binary_exponent * 1233) >> 12;
  int k = 8 - estimate;
  if (!exactPower(k)) return printed(out, value, 9);
  double x = scaled(magnitude, k);
  if (x >= 1e9) {
    --k;
    if (!exactPower(k)) return printed(out, value, 9);
    x = scaled(magnitude, k);
  } else if (x < 1e8) {
    ++k;
    if (!exactPower(k)) return printed(out, value, 9);
    x = scaled(magnitude, k);
  }
  const auto whole = static_cast<uint64_t>(x);  // x is positive: this is its floor
  const double fraction = x - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) < 0x1p-20) return printed(out, value, 9);
  uint64_t digits = whole + (fraction > 0.5 ? 1 : 0);
  int exponent = 8 - k;
  if (digits == 1000000000u) {
    digits = 100000000u;
    ++exponent;
  }
  if (digits < 100000000u || digits > 999999999u) return printed(out, value, 9);
  return layOut(out, negative, static_cast<uint32_t>(digits), exponent);
}

size_t formatDouble17(char* out, double value) {
  if (!std::isfinite(value)) return nonFinite(out, value);
  return printed(out, value, 17);
}

}  // namespace bathysim
