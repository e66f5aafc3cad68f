// What the Terminal's source files share: the character codes the line
// editor and the text printing use, and the check of a colour argument.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/math/portable_math.h"

namespace bathysim::terminal_codes {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;

// `v` rounded half to even, for |v| below 2^31 (not NaN). The sum with
// 1.5 * 2^52 has a last place of 1, so it rounds v to a whole number and
// holds it in the low bits of its mantissa: no conversion instruction,
// whose out-of-range cases WebAssembly checks at every use.
inline int32_t nearestWhole(double v) {
  const double shifted = v + 0x1.8p52;
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// A colour argument: rounded, and only 0..15 accepted (-0.5 rounds to 0,
// 15.5 to 16; NaN fails both tests).
inline bool toColour(double colour, uint8_t& out) {
  if (!(colour >= -0.5 && colour < 15.5)) return false;
  out = static_cast<uint8_t>(nearestWhole(colour));
  return true;
}

}  // namespace bathysim::terminal_codes
