// The save command ("="): asks "output file:" on the prompt row and writes
// the current situation as a scenario file; the prompt row's messages.
#pragma once

#include <cstddef>
#include <string>

#include "state/simulator.h"

namespace bathysim {

// The characters of a name the save keeps (the answer is cut to them).
constexpr size_t kSaveNameLength = 8;

// The save prompt, printed where saveScenario leaves the cursor.
inline constexpr const char* kSavePrompt = "output file:";
// The save command: puts the cursor on the prompt row and leaves the
// program waiting for the name (the session asks kSavePrompt there and
// hands the answer to saveScenarioAs).
void saveScenario(Simulator& sim);
// Writes the current state as scenario `answer` ("" when the operator
// pressed Enter alone or Esc: nothing is saved) and says on the prompt row
// why a save failed.
void saveScenarioAs(Simulator& sim, const std::string& answer);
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
