// Static panel.
// (placeholder bodies until this part is built)
#include "panel/panel.h"

namespace bathysim {
void fillGlyphTables(SimState& s) { (void)s; }
void drawGlyph(Simulator& sim) { (void)sim; }
void drawStaticPanel(Simulator& sim) { (void)sim; }

}  // namespace bathysim
