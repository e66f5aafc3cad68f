// Test helpers for the vehicle phases: a vehicle trimmed to float still,
// the number of random draws a routine made, and the colour of a text cell.
#pragma once

#include <cstdint>

#include "support/test_support.h"

namespace bathysim::testing {

// Submerged at 100 m over a flat 1000 m seafloor, tanks at the neutral fill
// (total mass equals displacement), level, at rest, no waves.
inline void trimStill(SimState& s) {
  s.pi = 3.141593f;
  s.hull_mass = 5366000;
  s.weight_count = 20;
  s.ballast_mass = 815000;
  s.fore_trim = 26000;
  s.aft_trim = 26000;
  s.auto_trim = 1;
  s.left_pod_dir = s.centre_pod_dir = s.right_pod_dir = 1;
  s.grid_scale = 10;
  s.north = 50;
  s.east = 50;
  s.depth = 100;
  s.heading = 1;
  s.plot_interval = 1;
  s.map_zoom = 6;
  s.battery_charge = 999000;
  s.battery_temperature = 25;
  s.layer1_depth = 300;
  s.layer2_depth = 600;
  s.depth_grid.fill(1000);
}

// How many times random01 was called on `now` since `before` was copied
// from it (-1 if more than `limit`).
inline int drawsSince(Terminal before, const Terminal& now, int limit = 64) {
  for (int n = 0; n <= limit; ++n) {
    if (before.randomState() == now.randomState()) return n;
    before.random01();
  }
  return -1;
}

// The colour of the lit pixels of a text cell (0 for a blank cell).
inline int cellColour(const Rig& rig, int row, int column) {
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (rig.pixel(x, y) != 0) return rig.pixel(x, y);
    }
  }
  return 0;
}

}  // namespace bathysim::testing
