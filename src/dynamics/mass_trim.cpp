// Mass, buoyancy and trim.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void computeDisplacement(Simulator& sim) { (void)sim; }
void computeTotalMass(Simulator& sim) { (void)sim; }
void updateTrimTanks(Simulator& sim) { (void)sim; }
void computeTrimAngle(Simulator& sim) { (void)sim; }

}  // namespace bathysim
