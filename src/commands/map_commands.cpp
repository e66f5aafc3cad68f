// The map and view commands: whole or centred map, zoom, the bearing line
// and the seafloor view in the map window.
#include "commands/commands.h"
#include "environment/environment.h"
#include "panel/map/map_view.h"

namespace bathysim {

void show_map(Simulator& sim) {
  drawMap(sim);
  sim.state.seafloor_view_on = 0;
}

void map_centre_toggle(Simulator& sim) {
  SimState& s = sim.state;
  s.map_centred = static_cast<float>(1.0 - s.map_centred);
  s.map_centre_north = s.north;
  s.map_centre_east = s.east;
  drawMap(sim);
}

void map_zoom_in(Simulator& sim) {
  SimState& s = sim.state;
  s.map_zoom = static_cast<float>(s.map_zoom + 1.0);
  drawMap(sim);
}

void map_zoom_out(Simulator& sim) {
  SimState& s = sim.state;
  if (!(s.map_zoom > 1)) return;
  s.map_zoom = static_cast<float>(s.map_zoom - 1.0);
  drawMap(sim);
}

void map_zoom_switch(Simulator& sim) {
  SimState& s = sim.state;
  s.map_zoom = (s.map_zoom != 50) ? 50.0f : 6.0f;
  drawMap(sim);
}

void bearing_line(Simulator& sim) { drawBearingLine(sim); }

void show_seafloor_view(Simulator& sim) {
  drawSeafloorView(sim);
  sim.state.seafloor_view_on = 1;
}

}  // namespace bathysim
