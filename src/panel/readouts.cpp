// Panel readouts.
// (placeholder bodies until this part is built)
#include "panel/panel.h"

namespace bathysim {
void refreshReadouts(Simulator& sim) { (void)sim; }

}  // namespace bathysim
