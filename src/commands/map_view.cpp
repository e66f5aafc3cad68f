// Map view and bearing line.
// (placeholder bodies until this part is built)
#include "commands/map_view.h"

namespace bathysim {
MapPoint mapProject(const SimState& s, double north, double east) { (void)s; (void)north; (void)east; return {}; }
int mapDepthColour(double depth) { (void)depth; return 0; }
void drawMap(Simulator& sim) { (void)sim; }
void drawBearingLine(Simulator& sim) { (void)sim; }

}  // namespace bathysim
