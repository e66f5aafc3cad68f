// The state trace of the headless runner: one JSON object per step holding
// "step" and then every field of the state record under its own name
// (the two grids and the glyph tables left out).
#pragma once

#include <cstdint>
#include <string>

#include "state/sim_state.h"

namespace bathysim {

// Appends the JSON line for the state after `step` completed steps,
// including its closing line feed.
void appendTraceLine(std::string& out, const SimState& s, int64_t step);

}  // namespace bathysim
