// Start-up and the main cycle: the program's entry point and its only loop.
#pragma once

#include "core/simulator.h"

namespace bathysim {

// The start-up sequence: prompt, files, initial values, static panel. Esc
// at the prompt ends the program; an unreadable scenario or seafloor ends
// it too (RunFailure) or, with on_unreadable_scenario set, is shown on the
// screen and the prompt asked again.
void startUp(Simulator& sim);
// Sets the start values that neither file supplies (after both are read).
void setStartValues(SimState& s);
// Refresh, poll, decode, gate, step, for ever (until ProgramEnd).
void mainCycle(Simulator& sim);
// The quarter-second gate: true when a step is to run now.
bool stepGate(Simulator& sim);
// In fast run: true when the pace lets the next step run now; otherwise
// waits (until the step is due or a key arrives) and returns false.
bool pacedStepDue(Simulator& sim);
// Ends the program with status 0 (throws ProgramEnd).
[[noreturn]] void endProgram(Simulator& sim);
// Start-up, then the main cycle until the run ends; returns its exit status
// (the quit command, the end of a scripted run or the end of all input: 0).
// A RunFailure passes through.
int runProgram(Simulator& sim);

}  // namespace bathysim
