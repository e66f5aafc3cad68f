// Sound propagation.
// (placeholder bodies until this part is built)
#include "environment/environment.h"

namespace bathysim {
void zoneFactor(Simulator& sim, int i) { (void)sim; (void)i; }
void pathGeometry(Simulator& sim) { (void)sim; }
void sourceAndReceivedLevel(Simulator& sim, int i) { (void)sim; (void)i; }
void addConvergenceZonesAndNoise(Simulator& sim) { (void)sim; }

}  // namespace bathysim
