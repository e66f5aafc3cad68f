// The map window's geometry, shared by everything that draws into it: its
// bounds inside the frame, the projection of a grid position onto its
// pixels (the map, the bearing line, the vehicle's track, the contact marks).
#pragma once

#include "state/sim_state.h"

namespace bathysim {

// The map window inside its frame, in pixels (inclusive).
inline constexpr double kMapWindowLeft = 6;
inline constexpr double kMapWindowRight = 296;
inline constexpr double kMapWindowTop = 231;
inline constexpr double kMapWindowBottom = 446;

struct MapPoint {
  float x = 0;
  float y = 0;
};

// Map-window pixel of the grid position (north, east), unrounded.
MapPoint mapProject(const SimState& s, double north, double east);

// Whether a projected point lies inside the map window (a NaN point does not).
inline bool insideMapWindow(double x, double y) {
  return x > kMapWindowLeft - 1 && x < kMapWindowRight + 1 && y > kMapWindowTop - 1 &&
         y < kMapWindowBottom + 1;
}

}  // namespace bathysim
