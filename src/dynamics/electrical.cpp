// Electrical system.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void updateElectrical(Simulator& sim) { (void)sim; }

}  // namespace bathysim
