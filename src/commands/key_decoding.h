// The key decoder behind handleKeyboard: which command a key gives.
#pragma once

#include "state/simulator.h"

namespace bathysim {

// A command of the command set; every command works on the whole simulator.
using Command = void (*)(Simulator& sim);

// The command of the key held in `key`, or nullptr for a key that gives
// none. A "/" in `key` is replaced by "\" on the way, as the decoder does.
Command decodeKey(Simulator& sim);

// Sample commands of the six letters, as the key tables name them.
void take_sample_U(Simulator& sim);
void take_sample_V(Simulator& sim);
void take_sample_W(Simulator& sim);
void take_sample_X(Simulator& sim);
void take_sample_Y(Simulator& sim);
void take_sample_Z(Simulator& sim);

}  // namespace bathysim
