// Start-up: the prompt "input file:", the scenario and its seafloor, the
// start values and the static panel.
#pragma once

#include "state/simulator.h"

namespace bathysim {

// The start-up sequence: prompt, files, initial values, static panel. Esc
// at the prompt ends the program; an unreadable scenario or seafloor ends
// it too (RunFailure) or, with on_unreadable_scenario set, is shown on the
// screen and the prompt asked again.
void startUp(Simulator& sim);
// Sets the start values that neither file supplies (after both are read).
void setStartValues(SimState& s);

}  // namespace bathysim
