// The map view of the seafloor and the bearing line, and the projection of a
// grid position onto the map window shared with the track and the contacts.
#pragma once

#include "core/simulator.h"

namespace bathysim {

struct MapPoint {
  float x = 0;
  float y = 0;
};

// Map-window pixel of the grid position (north, east), unrounded.
MapPoint mapProject(const SimState& s, double north, double east);
// Colour of the depth band of a depth in metres (0: not drawn).
int mapDepthColour(double depth);
void drawMap(Simulator& sim);
void drawBearingLine(Simulator& sim);

}  // namespace bathysim
