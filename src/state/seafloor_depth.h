// The seafloor depth query on the state's depth grid, used by the map, the
// step, the seafloor view and the sonars.
#pragma once

#include "state/sim_state.h"

namespace bathysim {

// Reads query_east, query_north; writes query_depth and the fractions and
// leaves the integer parts of the inputs in query_east, query_north.
void seafloorDepthAt(SimState& s);

}  // namespace bathysim
