// Attitude dial, heading marker and map track.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void eraseDial(Simulator& sim) { (void)sim; }
void placeDial(Simulator& sim) { (void)sim; }
void drawDial(Simulator& sim) { (void)sim; }
void plotTrack(Simulator& sim) { (void)sim; }
void eraseCursorBarbs(Simulator& sim) { (void)sim; }

}  // namespace bathysim
