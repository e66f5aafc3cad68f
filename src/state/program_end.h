// How a run ends: the quit command and the end of a scripted run throw
// ProgramEnd. A failure that the program cannot recover from (an unreadable
// scenario or seafloor file, a missing font) is a RunFailure, whose message
// the program prints on standard error before it exits with status 1; the
// device layer defines it, and its InputEnded, for every layer above.
#pragma once

#include "platform/device_failure.h"
#include "state/simulator.h"

namespace bathysim {

struct ProgramEnd {
  int status = 0;
};

// Ends the program with status 0 (throws ProgramEnd).
[[noreturn]] inline void endProgram(Simulator& sim) {
  (void)sim;
  throw ProgramEnd{0};
}

}  // namespace bathysim
