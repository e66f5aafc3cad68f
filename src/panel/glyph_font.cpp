// The compass letters of the heading tape: a font of four glyphs (E, N, S, W)
// of 16 dots each, and drawGlyph, which sets those dots on the screen.
#include <array>

#include "panel/panel.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

struct GlyphDot {
  int16_t x;  // rightwards from the glyph origin
  int16_t y;  // upwards from the glyph origin
};

// Glyphs 1..4 in order, dots 1..16 each; dots beyond a letter's strokes
// repeat the origin (0, 0).
constexpr std::array<std::array<GlyphDot, 16>, 4> kGlyphFont = {{
    // 1: E
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4},
      {0, 0}, {0, 0}, {0, 0}, {3, 0}, {1, 2}, {2, 2}, {1, 0}, {2, 0}}},
    // 2: N
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 4}, {3, 3}, {3, 2},
      {3, 1}, {3, 0}, {1, 3}, {2, 2}, {3, 3}, {0, 0}, {0, 0}, {0, 0}}},
    // 3: S
    {{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {2, 2}, {1, 2}, {0, 3}, {1, 4},
      {2, 4}, {3, 4}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    // 4: W
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 4}, {3, 3}, {3, 2},
      {3, 1}, {3, 0}, {1, 1}, {2, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
}};

}  // namespace

void fillGlyphTables(SimState& s) {
  for (int g = 1; g <= 4; ++g) {
    for (int d = 1; d <= 16; ++d) {
      const GlyphDot& dot = kGlyphFont[g - 1][d - 1];
      s.glyph_dx_table[g][d] = dot.x;
      s.glyph_dy_table[g][d] = dot.y;
    }
  }
}

// Draws glyph `glyph_index` with its bottom-left dot at (glyph_x, glyph_y)
// in `draw_colour`; dots go up the screen from the origin.
void drawGlyph(Simulator& sim) {
  SimState& s = sim.state;
  if (s.glyph_index < 1) return;
  const int g = toIndex(s.glyph_index, 1, 4);
  if (g < 0) return;  // no such glyph in the font
  const double colour = roundHalfEven(s.draw_colour);
  for (int d = 1; d <= 16; ++d) {
    sim.term.setPixel(s.glyph_x + static_cast<double>(s.glyph_dx_table[g][d]),
                      s.glyph_y - static_cast<double>(s.glyph_dy_table[g][d]), colour);
  }
}

}  // namespace bathysim
