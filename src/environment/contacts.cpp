// Contacts and the second half of the step.
// (placeholder bodies until this part is built)
#include "environment/environment.h"

namespace bathysim {
void contactAndSonarPhase(Simulator& sim) { (void)sim; }
void applyVentEffects(Simulator& sim) { (void)sim; }

}  // namespace bathysim
