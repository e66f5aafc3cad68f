// The processor's sticky floating-point flags for results that turn
// infinite or NaN: overflow, invalid operation and division by zero. Cleared
// before a step and read after it they tell, at next to no cost, whether the
// step may have made such a value; only then is the state looked through.
// Where the flags cannot be read (WebAssembly has none) every step may have.
#pragma once

#if defined(__EMSCRIPTEN__)
// No flags: nothing to clear.
#elif defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace bathysim {

#if defined(__EMSCRIPTEN__)
inline void clearNonFiniteFlags() {}
inline bool nonFiniteFlagsRaised() { return true; }
#elif defined(__x86_64__) || defined(__SSE2__)
// MXCSR: invalid operation bit 0, division by zero bit 2, overflow bit 3.
inline constexpr unsigned kNonFiniteFlagBits = 0x1 | 0x4 | 0x8;
inline void clearNonFiniteFlags() {
  const unsigned csr = _mm_getcsr();
  if (csr & kNonFiniteFlagBits) _mm_setcsr(csr & ~kNonFiniteFlagBits);
}
inline bool nonFiniteFlagsRaised() { return (_mm_getcsr() & kNonFiniteFlagBits) != 0; }
#else
inline void clearNonFiniteFlags() { std::feclearexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO); }
inline bool nonFiniteFlagsRaised() { return std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) != 0; }
#endif

}  // namespace bathysim
