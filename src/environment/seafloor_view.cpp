// Seafloor view.
// (placeholder bodies until this part is built)
#include "environment/environment.h"

namespace bathysim {
void drawSeafloorView(Simulator& sim) { (void)sim; }
bool quadIsFillable(ViewPoint a, ViewPoint b, ViewPoint c, ViewPoint d) { (void)a; (void)b; (void)c; (void)d; return false; }

}  // namespace bathysim
