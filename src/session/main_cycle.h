// The main cycle, the program's only loop: refresh, poll, decode, gate,
// step; and the whole run, start-up and cycle, with its exit status.
#pragma once

#include "state/simulator.h"

namespace bathysim {

// Refresh, poll, decode, gate, step, for ever (until ProgramEnd).
void mainCycle(Simulator& sim);
// The quarter-second gate: true when a step is to run now.
bool stepGate(Simulator& sim);
// In fast run: true when the pace lets the next step run now; otherwise
// waits (until the step is due or a key arrives) and returns false.
bool pacedStepDue(Simulator& sim);
// Start-up, then the main cycle until the run ends; returns its exit status
// (the quit command, the end of a scripted run or the end of all input: 0).
// A RunFailure passes through.
int runProgram(Simulator& sim);

}  // namespace bathysim
