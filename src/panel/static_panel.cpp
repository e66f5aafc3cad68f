// The static instrument panel, drawn once at the end of start-up: heading
// marker, the attitude dial's starting lines, the labels with the asterisks
// that readouts later cover, the sample letters, the frames, the compass
// letters and ticks of the heading tape, the cursor mark and the dial dots.
#include <array>
#include <string>
#include <string_view>

#include "panel/panel.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

struct Label {
  int row;
  int column;
  std::string_view text;
};

// '\xF8' is the degree sign and '\xFD' the superscript two of the panel font.
constexpr Label kLabels[] = {
    {1, 1, "ENGINES:  L-POD:****%   C-POD:****%   R-POD:****%    SPEED:        ***.* m/s    "},
    {2, 1, "CONTROL:  B-PLANES:    ***.*\xF8  S-PLANES:   ***.*\xF8    ACCEL:          *.* m/s\xFD"},
    {3, 1, "          RUDDER:      ***.*\xF8                        HEADING:      ***.*\xF8    "},
    {4, 1, "          F-TRIM    ***** mL  [******]               PITCH ANGLE:  ***.*\xF8       "},
    {5, 1, "          A-TRIM    ***** mL  [******]               DIVE RATE:    ***.**m/s   "},
    {6, 54, "DEPTH:       ****.* m     "},
    {7, 54, "WATER DEPTH: ****.* m     "},
    {8, 54, "PROXIMITY: ***% ****m  <=>"},
    {10, 54, "            **.***N **.***E"},
    {11, 54, "SURF. CON.:     "},
    {12, 54, "W-TEMP:        "},
    {13, 54, "MET:"},
    {14, 54, "PASSIVE"},
    {15, 54, "ACTIVE"},
    {16, 54, "FATHMOMETER"},
    {18, 54, "ELECTRICAL"},
    {19, 54, "BATTERY"},
    {20, 54, "CHARGE:  ***.* kC"},
    {21, 54, "VOLTAGE: ***.* V "},
    {22, 54, "CURRENT:****   A "},
    {23, 54, "TEMP:    ***   \xF8" "C"},
    {16, 46, "SAMPLES"},
    {8, 1, "CURSOR:"},
    {7, 15, "ACTIVE DISTANCE:"},
    {8, 15, "       DEPTH:"},
};

// Leak column: the heading, then one row per leak 1..8.
constexpr std::array<std::string_view, 9> kLeakLabels = {
    "   LEAKS", "   1:***", "   2:***", "   3:***", "   4:***",
    "   5:***", "   6:***", "   7:***", "   8:***"};

void printAt(Terminal& t, int row, int column, std::string_view text) {
  t.locate(row, column);
  t.printText(text);
}

// The dial's moving lines as they stand for pitch 0 with the planes at 0:
// hull line half-length 24, plane pivots 30 from the centre, planes 5 long.
void setDialStartPoints(SimState& s) {
  s.pitch_line_x1 = 389;
  s.pitch_line_y1 = 80;
  s.pitch_line_x2 = 341;
  s.pitch_line_y2 = 80;
  s.path_line_x1 = 365;
  s.path_line_x2 = 365;
  s.heading_line_x1 = 365;
  s.heading_line_x2 = 365;
  s.path_line_y1 = 80;
  s.path_line_y2 = 80;
  s.heading_line_y1 = 80;
  s.heading_line_y2 = 80;
  s.bow_pivot_x = 395;
  s.bow_pivot_y = 80;
  s.stern_pivot_x = 335;
  s.stern_pivot_y = 80;
  s.bow_plane_x1 = 400;
  s.bow_plane_x2 = 390;
  s.bow_plane_y1 = 80;
  s.bow_plane_y2 = 80;
  s.stern_plane_x1 = 340;
  s.stern_plane_x2 = 330;
  s.stern_plane_y1 = 80;
  s.stern_plane_y2 = 80;
}

// N, E, S, W and N above and below the tape at 0, 90, 180, 270 and 360 degrees.
void drawCompassLetters(Simulator& sim) {
  SimState& s = sim.state;
  constexpr std::array<int, 5> kOriginX = {1, 91, 181, 271, 361};
  constexpr std::array<int, 5> kGlyph = {2, 1, 3, 4, 2};
  for (size_t i = 0; i < kOriginX.size(); ++i) {
    for (int y : {143, 221}) {
      s.glyph_x = static_cast<float>(kOriginX[i]);
      s.glyph_y = static_cast<float>(y);
      s.draw_colour = 9;
      s.glyph_index = static_cast<float>(kGlyph[i]);
      drawGlyph(sim);
    }
  }
}

void drawTapeTicks(Terminal& t) {
  for (int h = 10; h <= 360; h += 10) {
    t.drawLine(h + 2, 148, h + 2, 150, 9);
    t.drawLine(h + 2, 210, h + 2, 212, 9);
  }
  for (int h = 0; h <= 360; h += 45) {
    t.drawLine(h + 2, 145, h + 2, 150, 9);
    t.drawLine(h + 2, 210, h + 2, 215, 9);
  }
}

// One dial dot at angle a degrees and radius r from the centre (365, 80).
void dialDot(Terminal& t, int a, double r, int colour) {
  const double angle = a / 57.29578;
  t.setPixel(365 - r * dcos(angle), 80 - r * dsin(angle), colour);
}

void drawDialDots(Terminal& t) {
  for (int a = 0; a <= 350; a += 10) dialDot(t, a, 40, 9);
  for (int a = 45; a <= 315; a += 90) dialDot(t, a, 41, 1);
  for (int a = 0; a <= 270; a += 90) {
    dialDot(t, a, 41, 9);
    dialDot(t, a, 39, 9);
  }
}

}  // namespace

void drawStaticPanel(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;

  const double mark_x = s.heading_mark + 2.0;
  t.drawLine(mark_x, 132, mark_x, 129, 14);

  setDialStartPoints(s);

  t.setColor(15);
  t.locate(8, 8);
  t.printUsing("###", s.cursor_bearing);

  t.setColor(9);
  for (const Label& label : kLabels) printAt(t, label.row, label.column, label.text);

  // Sample letters Z, Y, X, W, V, U on rows 17 to 22.
  t.setColor(10);
  for (int c = 90; c >= 85; --c) {
    t.locate(107 - c, 49);
    t.printText(std::string(1, static_cast<char>(c)));
  }

  t.drawBox(356, 230, 418, 460, 9);

  t.setColor(9);
  for (int n = 0; n <= 8; ++n) printAt(t, 16 + n, 72, kLeakLabels[n]);
  printAt(t, 2, 79, "H");

  drawCompassLetters(sim);
  t.drawBox(0, 150, 363, 210, 9);
  t.drawBox(5, 230, 297, 447, 1);
  drawTapeTicks(t);

  t.setColor(7);
  const double cursor_x = s.cursor_bearing + 2.0;
  t.drawLine(cursor_x, 138, cursor_x, 133, 10);
  t.setPixel(cursor_x, 150, 15);

  t.drawBox(318, 33, 413, 128, 9);
  drawDialDots(t);
}

}  // namespace bathysim
