// What the Terminal's source files share: the character codes the line
// editor and the text printing use, and the check of a colour argument.
#pragma once

#include <cstdint>

#include "platform/math/portable_math.h"

namespace bathysim::terminal_codes {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEscape = 27;

// A colour argument: rounded, and only 0..15 accepted (-0.5 rounds to 0,
// 15.5 to 16; NaN fails both tests).
inline bool toColour(double colour, uint8_t& out) {
  if (!(colour >= -0.5 && colour < 15.5)) return false;
  out = static_cast<uint8_t>(nearestWhole(colour));
  return true;
}

}  // namespace bathysim::terminal_codes
