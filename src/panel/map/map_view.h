// The map view of the seafloor and the bearing line (commands "m", "z", "i",
// "j", "k", "p"); the window's geometry lives with the panel.
#pragma once

#include "panel/map/map_window.h"
#include "state/simulator.h"

namespace bathysim {

// Colour of the depth band of a depth in metres (0: not drawn).
int mapDepthColour(double depth);
void drawMap(Simulator& sim);
void drawBearingLine(Simulator& sim);

}  // namespace bathysim
