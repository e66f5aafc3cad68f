// The active sonar: whether the echo of a contact is heard over the
// vehicle's own noise, the colour class that tells its depth against the
// vehicle, the surface and the seafloor, its mark on the map; and, once per
// step, the ACTIVE DISTANCE and DEPTH readouts of the selected contact with
// its ticks on the map window's edges.
#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "panel/map/map_window.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Depth class of a detected contact; each later test overrides the ones
// before it, so the seafloor class wins over everything.
double depthClassColour(const SimState& s, int i) {
  const double contact_depth = s.contact_depth[i];
  const double own_depth = s.depth;
  const bool across_layer = s.path_transmission < 1;
  double colour = contact_depth < own_depth ? 14 : 10;             // above: yellow, else light green
  if (contact_depth > own_depth && across_layer) colour = 2;       // below, across a layer
  if (contact_depth < own_depth && across_layer) colour = 6;       // above, across a layer
  if (dabs(own_depth - contact_depth) < 20) colour = 4;            // near the vehicle's depth
  if (contact_depth < 10) colour = 15;                             // near the surface
  if (dabs(contact_depth - s.contact_water_depth) < 10) colour = 13;  // near the seafloor
  return colour;
}

}  // namespace

void pingContact(Simulator& sim, int i) {
  SimState& s = sim.state;
  s.detection_range = 0;
  s.saved_relative_bearing = s.relative_bearing;

  // Aspect: the echo is strongest with the vehicle abeam of the contact.
  s.bearing_reference = s.contact_heading[i];
  relativeBearing(s);
  s.aspect_factor =
      static_cast<float>((180 - dabs(dabs(s.relative_bearing) - 90)) / 180);
  if (s.water_depth < 100) {
    s.aspect_factor = static_cast<float>(static_cast<double>(s.aspect_factor) * s.water_depth / 100);
  }
  const double echo = static_cast<double>(s.aspect_factor) * s.path_transmission;
  if (s.active_sonar_on == 1 && s.contact_depth[i] >= 0 && echo > 1e-07) {
    s.detection_range = static_cast<float>(
        1 / dsqrt(dpow(10, s.noise_level / 10.0) * 4 / (echo * 88333800)));
  }
  s.relative_bearing = s.saved_relative_bearing;

  // Out of range (or no range at all) is not detected.
  if (!(s.detection_range >= s.slant_range)) return;
  s.contact_detected[i] = 1;

  s.class_colour = static_cast<float>(depthClassColour(s, i));
  s.contact_colour[i] = toI16(s.class_colour);

  if (s.seafloor_view_on != 1) {
    const MapPoint p = mapProject(s, s.contact_north[i], s.contact_east[i]);
    s.track_x = p.x;
    s.track_y = p.y;
    if (insideMapWindow(s.track_x, s.track_y)) {
      sim.term.setPixel(s.track_x, s.track_y, s.class_colour);
    }
  }

  if (s.selected_contact == i) {
    s.selected_seen = 1;
    s.selected_map_y = s.track_y;
    s.selected_map_x = s.track_x;
    s.selected_range = s.slant_range;
    s.selected_depth = s.contact_depth[i];
  }
}

void showSelectedContact(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  t.setColor(15);
  if (s.selected_seen == 0) {
    t.locate(7, 31);
    t.printText("        ");
    t.locate(8, 31);
    t.printText("    ");
  }
  if (s.selected_seen == 1) {
    t.locate(7, 31);
    t.printUsing("####.###", s.selected_range / 1000.0);  // kilometres
    t.locate(8, 31);
    t.printUsing("####", s.selected_depth);
  }

  // Ticks on the map window's left and top edges: the old ones go first,
  // so a tick that stays in place is drawn again.
  if (s.tick_y_drawn > 0) t.drawLine(1, s.tick_y_drawn, 4, s.tick_y_drawn, 0);
  if (s.tick_x_drawn > 0) t.drawLine(s.tick_x_drawn, 226, s.tick_x_drawn, 229, 0);
  if (s.selected_map_y > 0) t.drawLine(1, s.selected_map_y, 4, s.selected_map_y, 13);
  if (s.selected_map_x > 0) t.drawLine(s.selected_map_x, 226, s.selected_map_x, 229, 13);
  s.tick_y_drawn = s.selected_map_y;
  s.tick_x_drawn = s.selected_map_x;
}

}  // namespace bathysim
