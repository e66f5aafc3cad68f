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

// The traced fields of `s` that hold an infinity or a NaN: how many, and the
// first in trace order as the trace names it ("north", "contact_north[3]",
// "contact_view[2][1]") with its value as the trace writes it ("inf").
struct NonFiniteFields {
  int count = 0;
  std::string first;
  std::string first_value;
};
NonFiniteFields nonFiniteFields(const SimState& s);

}  // namespace bathysim
