// The static panel: labels where the readouts will cover them, the compass
// letters of the glyph font, the tape ticks, frames, marks and dial dots.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "panel/text_ink.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

using testing::cellInk;
using testing::Rig;

// The glyph tables are filled before the panel is drawn, because the compass letters on it come
// from them. A test that must set state before the drawing starts from a plain Rig instead.
struct PanelRig : Rig {
  PanelRig() {
    fillGlyphTables(s());
    drawStaticPanel(sim);
  }
};

TEST(StaticPanel, LabelsStandAtTheirRowsAndColumns) {
  PanelRig rig;
  struct Case {
    int row, column;
    std::string text;
  };
  // Bytes F8 and FD are the degree sign and the superscript two of code page 437. The literal is
  // split before the C of the temperature label because C is a hex digit and would otherwise be
  // read as part of the escape.
  const std::vector<Case> cases = {
      {1, 1, "ENGINES:  L-POD:****%"},
      {1, 54, "SPEED:        ***.* m/s    "},
      {2, 1, "CONTROL:  B-PLANES:    ***.*\xF8  S-PLANES:"},
      {2, 54, "ACCEL:          *.* m/s\xFD" " H"},
      {3, 11, "RUDDER:      ***.*\xF8"},
      {4, 11, "F-TRIM    ***** mL  [******]"},
      {4, 54, "PITCH ANGLE:  ***.*\xF8       "},
      {5, 54, "DIVE RATE:    ***.**m/s   "},
      {6, 54, "DEPTH:       ****.* m     "},
      {8, 1, "CURSOR:  0           DEPTH:"},
      {7, 15, "ACTIVE DISTANCE:"},
      {8, 15, "       DEPTH:"},
      {8, 54, "PROXIMITY: ***% ****m  <=>"},
      {10, 54, "            **.***N **.***E"},
      {13, 54, "MET:"},
      {16, 46, "SAMPLES FATHMOMETER"},
      {16, 72, "   LEAKS"},
      {17, 72, "   1:***"},
      {24, 72, "   8:***"},
      {23, 54, "TEMP:    ***   \xF8" "C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rig.text(c.row, c.column, static_cast<int>(c.text.size())), c.text)
        << "row " << c.row << " column " << c.column;
  }
  EXPECT_EQ(cellInk(rig, 1, 1), std::set<int>{9});
  // Column 79 is the H that ends the ACCEL label: 54 plus the 25 characters before it.
  EXPECT_EQ(cellInk(rig, 2, 79), std::set<int>{9});
  EXPECT_EQ(cellInk(rig, 8, 10), std::set<int>{15}) << "cursor readout";
}

TEST(StaticPanel, SampleLettersInLightGreen) {
  PanelRig rig;
  const std::string letters = "ZYXWVU";
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rig.text(17 + i, 49, 1), std::string(1, letters[i]));
    EXPECT_EQ(cellInk(rig, 17 + i, 49), std::set<int>{10});
  }
}

// Dot rows of a glyph from its top (y 4) to its origin row (y 0).
using GlyphPicture = std::vector<std::string>;

// (x0, y0) is the glyph's lower left dot, so the rows are read upwards from y0 - 4 on the screen
// and the first string is the top. Any lit pixel counts as a dot, whatever its colour; callers
// check the colour separately.
GlyphPicture drawnGlyph(const Rig& rig, int x0, int y0) {
  GlyphPicture picture;
  for (int dy = 4; dy >= 0; --dy) {
    std::string row;
    for (int dx = 0; dx < 4; ++dx) row += rig.pixel(x0 + dx, y0 - dy) != 0 ? '#' : '.';
    picture.push_back(row);
  }
  return picture;
}

TEST(GlyphFont, CompassLetters) {
  struct Case {
    int glyph;
    GlyphPicture picture;
  };
  const std::vector<Case> cases = {
      {1, {"####", "#...", "###.", "#...", "####"}},  // E
      {2, {"#..#", "##.#", "#.##", "#..#", "#..#"}},  // N
      {3, {".###", "#...", ".##.", "...#", "###."}},  // S
      {4, {"#..#", "#..#", "#..#", "####", "#..#"}},  // W
  };
  for (const Case& c : cases) {
    Rig rig;
    fillGlyphTables(rig.s());
    // drawGlyph takes its place, glyph number and colour from the state, not from arguments. The
    // second call below would give another picture if the first one changed these fields or if
    // drawing toggled pixels.
    rig.s().glyph_x = 100;
    rig.s().glyph_y = 50;
    rig.s().glyph_index = static_cast<float>(c.glyph);
    rig.s().draw_colour = 12;
    drawGlyph(rig.sim);
    drawGlyph(rig.sim);  // drawing twice gives the same picture
    EXPECT_EQ(drawnGlyph(rig, 100, 50), c.picture) << "glyph " << c.glyph;
    // The lower left dot is lit in all four pictures, so this one pixel can check the colour for
    // every case.
    EXPECT_EQ(rig.pixel(100, 50), 12);
    EXPECT_EQ(rig.pixel(99, 50), 0);
    EXPECT_EQ(rig.pixel(100, 51), 0);
  }
}

// Since each of the four letters lights its lower left dot, a dark pixel there shows that none of
// them was drawn.
TEST(GlyphFont, NoGlyphBelowOneOrBeyondFour) {
  for (float index : {0.0f, -1.0f, 0.4f, 5.0f}) {
    Rig rig;
    fillGlyphTables(rig.s());
    rig.s().glyph_x = 100;
    rig.s().glyph_y = 50;
    rig.s().glyph_index = index;
    rig.s().draw_colour = 12;
    drawGlyph(rig.sim);
    EXPECT_EQ(rig.pixel(100, 50), 0) << index;
  }
}

TEST(StaticPanel, CompassLettersAboveAndBelowTheTape) {
  PanelRig rig;
  // A letter starts at x = heading + 1, so east at 90 begins at x 91, and north appears twice, at
  // 0 and at 360. For south and west just the lower left dot is checked.
  for (int y : {143, 221}) {
    EXPECT_EQ(drawnGlyph(rig, 1, y), (GlyphPicture{"#..#", "##.#", "#.##", "#..#", "#..#"}));
    EXPECT_EQ(drawnGlyph(rig, 91, y), (GlyphPicture{"####", "#...", "###.", "#...", "####"}));
    EXPECT_EQ(drawnGlyph(rig, 361, y), (GlyphPicture{"#..#", "##.#", "#.##", "#..#", "#..#"}));
    EXPECT_EQ(rig.pixel(181, y), 9);
    EXPECT_EQ(rig.pixel(271, y), 9);
  }
}

TEST(StaticPanel, TapeTicks) {
  PanelRig rig;
  // Long ticks every 45 degrees from 0, short ones every 10 from 10.
  for (int h : {0, 45, 90, 360}) {
    // A heading h lies at x = h + 2 on the tape. Long ticks reach out to y 145 above and 215
    // below, short ones to 148 and 212.
    EXPECT_EQ(rig.pixel(h + 2, 145), 9) << h;
    EXPECT_EQ(rig.pixel(h + 2, 215), 9) << h;
  }
  for (int h : {10, 20, 350}) {
    EXPECT_EQ(rig.pixel(h + 2, 148), 9) << h;
    EXPECT_EQ(rig.pixel(h + 2, 212), 9) << h;
    // One pixel further out must be dark, which tells a short tick from a long one.
    EXPECT_EQ(rig.pixel(h + 2, 147), 0) << h;
    EXPECT_EQ(rig.pixel(h + 2, 213), 0) << h;
  }
  // Heading 5 is a multiple of neither 10 nor 45, so x 7 has no tick.
  EXPECT_EQ(rig.pixel(5 + 2, 148), 0);
  EXPECT_EQ(rig.pixel(362, 212), 9);
}

TEST(StaticPanel, FramesAndMarks) {
  PanelRig rig;
  EXPECT_EQ(rig.pixel(0, 150), 9);      // heading tape
  EXPECT_EQ(rig.pixel(363, 210), 9);
  // The map's frame lies one pixel outside the area the map draws in, which spans x 6 to 296 and y
  // 231 to 446.
  EXPECT_EQ(rig.pixel(5, 230), 1);      // map window
  EXPECT_EQ(rig.pixel(297, 447), 1);
  EXPECT_EQ(rig.pixel(356, 230), 9);    // samples
  EXPECT_EQ(rig.pixel(418, 460), 9);
  EXPECT_EQ(rig.pixel(318, 33), 9);     // attitude dial
  EXPECT_EQ(rig.pixel(413, 128), 9);
  // Both marks stand at x 2, the place of heading 0 on the tape, stacked with the heading marker
  // above the cursor mark.
  for (int y = 129; y <= 132; ++y) EXPECT_EQ(rig.pixel(2, y), 14) << "heading marker";
  for (int y = 133; y <= 138; ++y) EXPECT_EQ(rig.pixel(2, y), 10) << "cursor mark";
  // The frame would leave colour 9 here, so 15 shows that the mark wins where the two cross.
  EXPECT_EQ(rig.pixel(2, 150), 15) << "cursor mark on the tape's edge";
}

TEST(StaticPanel, HeadingMarkerFollowsTheHeading) {
  Rig rig;
  fillGlyphTables(rig.s());
  // The mark is set before the panel is drawn, and heading 90 puts it at x 92. The dark pixel at x
  // 2 shows that no marker is left at heading 0.
  rig.s().heading_mark = 90;
  drawStaticPanel(rig.sim);
  EXPECT_EQ(rig.pixel(92, 130), 14);
  EXPECT_EQ(rig.pixel(2, 130), 0);
}

// The dial's centre is (365, 80), with 0 degrees to the left and angles growing clockwise: x = 365
// - r cos a, y = 80 - r sin a. At 45 degrees and radius 41 both offsets are 28.99, which gives
// (336, 51).
TEST(StaticPanel, DialDots) {
  PanelRig rig;
  EXPECT_EQ(rig.pixel(325, 80), 9);  // 0 degrees, radius 40
  EXPECT_EQ(rig.pixel(365, 40), 9);  // 90 degrees
  EXPECT_EQ(rig.pixel(405, 80), 9);  // 180 degrees
  EXPECT_EQ(rig.pixel(365, 120), 9);  // 270 degrees
  EXPECT_EQ(rig.pixel(324, 80), 9);  // radius 41 and 39 at the quarters
  EXPECT_EQ(rig.pixel(326, 80), 9);
  EXPECT_EQ(rig.pixel(365, 39), 9);
  EXPECT_EQ(rig.pixel(336, 51), 1);  // 45 degrees, radius 41
  EXPECT_EQ(rig.pixel(394, 109), 1);  // 225 degrees
  EXPECT_EQ(rig.pixel(326, 73), 9);  // 10 degrees: (325.6, 73.05)
  EXPECT_EQ(rig.pixel(365, 80), 0);  // the centre stays dark
}

// Level means that every y checked is the centre's 80. The x values mirror around 365: the pitch
// line ends 24 to either side, the pivots sit 30 away, and each plane reaches 5 to both sides of
// its pivot, as in 395 + 5 = 400 and 395 - 5 = 390.
TEST(StaticPanel, DialStartsLevel) {
  PanelRig rig;
  const SimState& s = rig.s();
  EXPECT_EQ(s.pitch_line_x1, 389);
  EXPECT_EQ(s.pitch_line_x2, 341);
  EXPECT_EQ(s.pitch_line_y1, 80);
  EXPECT_EQ(s.heading_line_x2, 365);
  EXPECT_EQ(s.path_line_y2, 80);
  EXPECT_EQ(s.bow_pivot_x, 395);
  EXPECT_EQ(s.stern_pivot_x, 335);
  EXPECT_EQ(s.bow_plane_x1, 400);
  EXPECT_EQ(s.bow_plane_x2, 390);
  EXPECT_EQ(s.stern_plane_x1, 340);
  EXPECT_EQ(s.stern_plane_x2, 330);
  EXPECT_EQ(s.stern_plane_y2, 80);
}

}  // namespace
}  // namespace bathysim
