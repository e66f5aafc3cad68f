// Active sonar.
// (placeholder bodies until this part is built)
#include "environment/environment.h"

namespace bathysim {
void pingContact(Simulator& sim, int i) { (void)sim; (void)i; }
void showSelectedContact(Simulator& sim) { (void)sim; }

}  // namespace bathysim
