// The transcendental functions of the simulator's arithmetic: copies of
// musl's sin, cos, atan, exp, log and pow (libm/), compiled into every
// build, so that each stored float comes out the same whatever C library
// (and whatever processor-specific variant of it) the program runs on; and
// rounding half to even without a call into the C library.
#pragma once

extern "C" {
double bathysim_libm_sin(double x);
double bathysim_libm_cos(double x);
double bathysim_libm_atan(double x);
double bathysim_libm_exp(double x);
double bathysim_libm_log(double x);
double bathysim_libm_pow(double x, double y);
}

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bathysim {

// Nearest integer, ties to even, as a double (the default rounding mode).
// Below 2^52 in magnitude, adding 2^52 and taking it away again leaves the
// nearest whole number, ties to even, exactly as nearbyint does, without
// the call (the sign is put back, so -0.3 gives -0 as well).
// Under WebAssembly nearbyint is one instruction (f64.nearest, ties to even,
// the sign kept), cheaper than the sum.
inline double roundHalfEven(double x) {
#if defined(__wasm__)
  return __builtin_nearbyint(x);
#else
  constexpr double kTwo52 = 0x1p52;
  const double magnitude = std::fabs(x);
  if (magnitude < kTwo52) return std::copysign((magnitude + kTwo52) - kTwo52, x);
  return std::nearbyint(x);
#endif
}

// `v` rounded half to even as an int, for |v| below 2^31 (not NaN). The sum
// with 1.5 * 2^52 has a last place of 1, so it rounds v to a whole number
// and holds it in the low bits of its mantissa: no conversion instruction,
// whose out-of-range cases WebAssembly tests and checks at every use.
inline int32_t nearestWhole(double v) {
  const double shifted = v + 0x1.8p52;
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

}  // namespace bathysim
