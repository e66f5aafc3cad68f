// Test helper: the colours in which a text cell of the screen is drawn.
#pragma once

#include <set>

#include "support/test_support.h"

namespace bathysim::testing {

// The colours of the lit pixels of the 8 x 16 text cell at (row, column);
// a character is drawn in its colour on black, so a printed letter gives
// exactly one colour and a blank none.
inline std::set<int> cellInk(const Rig& rig, int row, int column) {
  std::set<int> colours;
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (rig.pixel(x, y) != 0) colours.insert(rig.pixel(x, y));
    }
  }
  return colours;
}

}  // namespace bathysim::testing
