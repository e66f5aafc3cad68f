// Start-up and the main cycle: the program's entry point and its only loop.
#pragma once

#include "core/simulator.h"

namespace bathysim {

// The start-up sequence: prompt, files, initial values, static panel.
void startUp(Simulator& sim);
// Sets the start values that neither file supplies (after both are read).
void setStartValues(SimState& s);
// Refresh, poll, decode, gate, step, for ever (until ProgramEnd).
void mainCycle(Simulator& sim);
// The quarter-second gate: true when a step is to run now.
bool stepGate(Simulator& sim);
// Ends the program with status 0 (throws ProgramEnd).
[[noreturn]] void endProgram(Simulator& sim);
// Start-up, then the main cycle until the run ends; returns its exit status
// (the quit command, the end of a scripted run or the end of all input: 0).
// A RunFailure passes through.
int runProgram(Simulator& sim);

}  // namespace bathysim
