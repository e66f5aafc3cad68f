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

// A colour argument: rounded, and only 0..15 accepted.
inline bool toColour(double colour, uint8_t& out) {
  if (!(colour == colour)) return false;
  const double r = roundHalfEven(colour);
  if (r < 0 || r > 15) return false;
  out = static_cast<uint8_t>(r);
  return true;
}

}  // namespace bathysim::terminal_codes
