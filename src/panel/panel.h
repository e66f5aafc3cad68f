// The instrument panel: the static layout drawn once at start-up, the glyph
// font of the compass letters, and the readouts refreshed after every step.
// The map's window, projection and drawing are in panel/map. The panel layer
// uses the state and platform layers alone.
#pragma once

#include "state/simulator.h"

namespace bathysim {

// Fills glyph_dx_table and glyph_dy_table from the glyph font.
void fillGlyphTables(SimState& s);
void drawGlyph(Simulator& sim);
void drawStaticPanel(Simulator& sim);
void refreshReadouts(Simulator& sim);

}  // namespace bathysim
