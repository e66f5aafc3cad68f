// Scenario values far outside what a dive is made of (a vehicle placed
// 10^38 grid units off the seafloor, a sea state of 1e9): the plain causes
// to name when a run turns a value infinite or NaN.
#pragma once

#include <string>

#include "state/sim_state.h"

namespace bathysim {

// The scenario items of `s` that lie outside their field's range by more
// than the range is wide, as "north 3.4e38 lies outside the seafloor by
// 10^38 grid units", joined by "; "; "" when there are none.
std::string farFetchedScenarioValues(const SimState& s);

}  // namespace bathysim
