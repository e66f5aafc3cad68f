// Start-up: the prompt "input file:", the scenario and its seafloor, the
// start values and the static panel. The session runs startUp in three parts
// around the prompt's line editor: beginStartUp, the answer to
// openScenario (asked again while it is false), finishStartUp.
#pragma once

#include <optional>
#include <string>

#include "state/simulator.h"

namespace bathysim {

// The start-up prompt, printed where beginStartUp leaves the cursor.
inline constexpr const char* kScenarioPrompt = "input file:";

// Glyph tables and drawing priorities; the cursor where the prompt goes.
void beginStartUp(Simulator& sim);
// Reads the scenario answered at the prompt and its seafloor; Esc (no
// answer) ends the program. When they cannot be read the failure ends the
// run (RunFailure) or, with on_unreadable_scenario set, is shown on the
// screen, what was read is forgotten, the cursor goes back for the prompt
// and the answer is false.
bool openScenario(Simulator& sim, const std::optional<std::string>& answer);
// The start values that neither file supplies, and the static panel.
void finishStartUp(Simulator& sim);
// Sets the start values that neither file supplies (after both are read).
void setStartValues(SimState& s);

}  // namespace bathysim
