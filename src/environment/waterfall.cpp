// Passive sonar waterfall.
// (placeholder bodies until this part is built)
#include "environment/environment.h"

namespace bathysim {
void markContact(Simulator& sim) { (void)sim; }
void advanceWaterfall(Simulator& sim) { (void)sim; }

}  // namespace bathysim
