// The save command ("="): asks "output file:" on the prompt row and writes
// the current situation as a scenario file; the prompt row's messages.
#pragma once

#include <string>

#include "state/simulator.h"

namespace bathysim {

// The save command: asks "output file:" and writes the current state.
void saveScenario(Simulator& sim);
// What the prompt row says when writing `file_name` failed for `reason`
// (a reason of FileStore::writeAtomically): "mysave.sub: read-only".
std::string saveFailureMessage(const std::string& file_name, const std::string& reason);
// Shows a message on the save prompt's row, where a failed save says why,
// leaving the cursor and the colour as they were.
void showOnPromptRow(Simulator& sim, const std::string& message);
// Clears a refused or failed save's message standing on the prompt row;
// false when none stands there.
bool dismissPromptRowMessage(Simulator& sim);

}  // namespace bathysim
