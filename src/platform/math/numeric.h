// Arithmetic helpers shared by every subsystem.
//
// Every formula is evaluated in double and stored as a 32-bit float; these
// wrappers take doubles, so a float argument is widened and the double
// function is always the one called (never a float overload). The
// transcendental ones are the program's own copies (platform/math/portable_math.h),
// the same on every platform; the rest are exact in any C library.
// Rounding to 16-bit fields and to screen positions is half to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/math/portable_math.h"

namespace bathysim {

inline double dsin(double x) { return bathysim_libm_sin(x); }
inline double dcos(double x) { return bathysim_libm_cos(x); }
inline double datan(double x) { return bathysim_libm_atan(x); }
inline double dsqrt(double x) { return std::sqrt(x); }
inline double dabs(double x) { return std::fabs(x); }
inline double dfloor(double x) { return std::floor(x); }
inline double dpow(double x, double y) { return bathysim_libm_pow(x, y); }
inline double dlog(double x) { return bathysim_libm_log(x); }
inline double dexp(double x) { return bathysim_libm_exp(x); }

// pow remembered for its last arguments: asked again with the same two
// arguments (bit for bit), it gives the result of the call it made then,
// which is what the same call would give again.
class RememberedPow {
 public:
  double operator()(double base, double exponent) {
    uint64_t base_bits, exponent_bits;
    std::memcpy(&base_bits, &base, sizeof base);
    std::memcpy(&exponent_bits, &exponent, sizeof exponent);
    if (!known_ || base_bits != base_bits_ || exponent_bits != exponent_bits_) {
      known_ = true;
      base_bits_ = base_bits;
      exponent_bits_ = exponent_bits;
      value_ = dpow(base, exponent);
    }
    return value_;
  }

 private:
  bool known_ = false;
  uint64_t base_bits_ = 0;
  uint64_t exponent_bits_ = 0;
  double value_ = 0;
};

// -1, 0 or +1 (0 for NaN).
inline double sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Store a real value into a 16-bit field: rounded half to even, and clipped
// to the 16-bit range first so that no NaN or huge value reaches an integer
// conversion (NaN stores 0).
inline int16_t toI16(double x) {
  if (!(x == x)) return 0;
  const double r = roundHalfEven(x);
  if (r > 32767.0) return 32767;
  if (r < -32768.0) return -32768;
  return static_cast<int16_t>(r);
}

// A double cut toward zero to a whole number, defined for every value: NaN
// and values beyond the type's range give its lowest value, which is what
// the x86 conversion instruction gives for them. For values that may truly
// fall outside the range (sound samples of a broken state, times, numbers
// from a file), so that every platform gives the same.
inline int32_t truncatedInt32(double x) {
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int32_t>(x);
  return std::numeric_limits<int32_t>::min();
}
inline int64_t truncatedInt64(double x) {
  if (x >= -0x1p63 && x < 0x1p63) return static_cast<int64_t>(x);
  return std::numeric_limits<int64_t>::min();
}

// A rounded index into an array with entries lo..hi; returns -1 when the
// value is NaN or falls outside, so the caller can skip the access.
inline int toIndex(double x, int lo, int hi) {
  if (!(x == x)) return -1;
  const double r = std::nearbyint(x);
  if (r < lo || r > hi) return -1;
  return static_cast<int>(r);
}

}  // namespace bathysim
