// Vehicle motion.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void computeDragFactor(Simulator& sim) { (void)sim; }
void computeWaves(Simulator& sim) { (void)sim; }
void limitControlSurfaces(Simulator& sim) { (void)sim; }
void computeLift(Simulator& sim) { (void)sim; }
void updateRotationRates(Simulator& sim) { (void)sim; }
void updateVelocities(Simulator& sim) { (void)sim; }
void integrateDepth(Simulator& sim) { (void)sim; }
void updateSpeedAndPath(Simulator& sim) { (void)sim; }
void integrateAttitude(Simulator& sim) { (void)sim; }
void integratePosition(Simulator& sim) { (void)sim; }
void bearingOf(SimState& s) { (void)s; }
void relativeBearing(SimState& s) { (void)s; }

}  // namespace bathysim
