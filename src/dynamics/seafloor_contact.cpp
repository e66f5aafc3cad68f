// Seafloor contact and leaks.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void updateDiveRate(Simulator& sim) { (void)sim; }
void startDeepLeaks(Simulator& sim) { (void)sim; }
void updateLeaks(Simulator& sim) { (void)sim; }
void checkSeafloorContact(Simulator& sim) { (void)sim; }

}  // namespace bathysim
