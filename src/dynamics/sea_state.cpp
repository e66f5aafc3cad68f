// Sea state and water temperature.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void showWaterTemperature(Simulator& sim) { (void)sim; }
void driftSeaState(Simulator& sim) { (void)sim; }
void showSurfaceCondition(Simulator& sim) { (void)sim; }

}  // namespace bathysim
