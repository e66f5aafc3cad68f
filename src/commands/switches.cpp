// Sensor and display switches: the three sonar switches with their labels,
// the proximity sonar power, the bearing cursor on the heading tape, the page
// of the depth profile strip, the ping interval, the speed readout mode, the
// choice of a detected contact and the samples column.
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "panel/map/map_window.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Turns a switch over and reprints its label: light blue when off, light
// green when on. The colour is left as it is.
void sonarSwitch(Simulator& sim, float& on, int row, std::string_view label) {
  on = static_cast<float>(1.0 - on);
  sim.term.setColor(9.0 + on);
  sim.term.locate(row, 54);
  sim.term.printText(label);
}

// The map window left black once the seafloor view can no longer be drawn.
void closeSeafloorView(Simulator& sim) {
  sim.term.fillBox(kMapWindowLeft, kMapWindowTop, kMapWindowRight, kMapWindowBottom, 0);
  sim.state.seafloor_view_on = 0;
}

void clearProfileStrip(Simulator& sim) { sim.term.fillBox(301, 230, 349, 470, 0); }

// The cursor mark at bearing b: a tick above the heading tape and a dot on
// the tape's top edge.
void drawCursorMark(Terminal& t, double b, int mark_colour, int edge_colour) {
  t.drawLine(b + 2, 138, b + 2, 133, mark_colour);
  t.setPixel(b + 2, 150, edge_colour);
}

}  // namespace

void passive_sonar_toggle(Simulator& sim) {
  sonarSwitch(sim, sim.state.passive_sonar_on, 14, "PASSIVE");
}

void active_sonar_toggle(Simulator& sim) {
  sonarSwitch(sim, sim.state.active_sonar_on, 15, "ACTIVE");
}

void fathometer_toggle(Simulator& sim) {
  SimState& s = sim.state;
  sonarSwitch(sim, s.fathometer_on, 16, "FATHMOMETER");
  // The seafloor view needs the fathometer.
  if (s.seafloor_view_on == 1 && s.fathometer_on == 0) closeSeafloorView(sim);
}

void proximity_power_down(Simulator& sim) {
  SimState& s = sim.state;
  s.proximity_power = static_cast<float>(s.proximity_power - 0.01);
  if (s.proximity_power < 0) s.proximity_power = 0;
  // With the proximity sonar silent the seafloor view cannot be drawn.
  if (s.proximity_power == 0 && s.seafloor_view_on == 1) closeSeafloorView(sim);
}

void proximity_power_up(Simulator& sim) {
  SimState& s = sim.state;
  s.proximity_power = static_cast<float>(s.proximity_power + 0.01);
  if (s.proximity_power > 1) s.proximity_power = 1;
}

void cursor_left(Simulator& sim) { moveCursorMark(sim, -1); }
void cursor_right(Simulator& sim) { moveCursorMark(sim, +1); }

// Moves the bearing cursor one degree, wrapping within 0..359: erases the
// old mark and the waterfall's barbs around it, draws the new mark and
// reprints the cursor readout. The waterfall draws the barbs again.
void moveCursorMark(Simulator& sim, int d) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  double b = s.cursor_bearing;

  drawCursorMark(t, b, 0, 9);
  t.drawLine(b + 1, 133, b, 134, 0);
  t.drawLine(b + 3, 133, b + 4, 134, 0);
  t.drawLine(b + 1, 138, b, 137, 0);
  t.drawLine(b + 3, 138, b + 4, 137, 0);

  b += d;
  if (b < 0) b += 360;
  if (b >= 360) b -= 360;
  s.cursor_bearing = static_cast<float>(b);

  drawCursorMark(t, s.cursor_bearing, 10, 15);
  t.setColor(15);
  t.locate(8, 8);
  t.printUsing("###", s.cursor_bearing);
}

void profile_scroll_up(Simulator& sim) {
  SimState& s = sim.state;
  if (!(s.profile_scroll > 0)) return;
  s.profile_scroll = static_cast<float>(s.profile_scroll - 1.0);
  clearProfileStrip(sim);
}

void profile_scroll_down(Simulator& sim) {
  SimState& s = sim.state;
  s.profile_scroll = static_cast<float>(s.profile_scroll + 1.0);
  clearProfileStrip(sim);
}

// Ping intervals cycle 1 -> 4 -> 20 -> 1 steps; any other value is left.
void plot_interval_next(Simulator& sim) {
  float& interval = sim.state.plot_interval;
  if (interval == 1) {
    interval = 4;
  } else if (interval == 4) {
    interval = 20;
  } else if (interval == 20) {
    interval = 1;
  }
}

void plot_interval_previous(Simulator& sim) {
  float& interval = sim.state.plot_interval;
  if (interval == 1) {
    interval = 20;
  } else if (interval == 20) {
    interval = 4;
  } else if (interval == 4) {
    interval = 1;
  }
}

void speed_display_toggle(Simulator& sim) {
  sim.state.show_horizontal_speed = static_cast<float>(1.0 - sim.state.show_horizontal_speed);
}

// Selects the next detected contact after the current one, cyclically over
// 1..15, the current one tried last; nothing changes when none is detected.
void next_contact(Simulator& sim) {
  SimState& s = sim.state;
  int c = toIndex(s.selected_contact, 0, kLastContact);
  if (c < 0) c = 0;  // no valid choice: start the search at contact 1
  for (int tries = 0; tries < kLastContact; ++tries) {
    c = c + 1;
    if (c > kLastContact) c = kFirstContact;
    if (s.contact_detected[c] == 1) {
      s.selected_contact = static_cast<float>(c);
      return;
    }
  }
}

// Greys out one letter "U" to "Z" of the samples column (rows 22 up to 17).
void take_sample(Simulator& sim, char letter) {
  if (letter < 'U' || letter > 'Z') return;
  Terminal& t = sim.term;
  t.setColor(8);
  t.locate(107 - letter, 49);
  t.printText(std::string(1, letter));
  t.setColor(15);
}

}  // namespace bathysim
