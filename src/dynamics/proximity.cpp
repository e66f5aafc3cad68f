// Proximity sonar and depth profile.
// (placeholder bodies until this part is built)
#include "dynamics/dynamics.h"

namespace bathysim {
void eraseDepthMarker(Simulator& sim) { (void)sim; }
void eraseProfile(Simulator& sim) { (void)sim; }
void scanProximity(Simulator& sim) { (void)sim; }

}  // namespace bathysim
