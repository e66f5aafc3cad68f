// Attitude dial, heading marker and map track: the moving lines of the
// dial (hull, planes, path tick, heading tick) erased where they were last
// drawn and drawn anew, the heading marker above the heading tape, the
// vehicle's dot on the map, and the erasing of the sonar cursor's barbs.
#include "dynamics/dynamics.h"
#include "panel/map/map_window.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

inline float f32(double x) { return static_cast<float>(x); }

constexpr double kDialX = 365;  // centre of the dial
constexpr double kDialY = 80;

void drawHeadingMarker(Simulator& sim, double colour) {
  const double x = sim.state.heading_mark + 2.0;
  sim.term.drawLine(x, 132, x, 129, colour);
}

}  // namespace

float headingMark(double heading) {
  float mark = f32(roundHalfEven(heading * 57.29578));
  if (mark < 0) mark = f32(mark + 360.0);
  if (mark > 360) mark = f32(mark - 360.0);  // 360 itself stays
  return mark;
}

void eraseDial(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  t.drawLine(s.pitch_line_x1, s.pitch_line_y1, s.pitch_line_x2, s.pitch_line_y2, 0);
  t.drawLine(s.heading_line_x1, s.heading_line_y1, s.heading_line_x2, s.heading_line_y2, 0);
  t.drawLine(s.path_line_x1, s.path_line_y1, s.path_line_x2, s.path_line_y2, 0);
  t.drawLine(s.bow_plane_x1, s.bow_plane_y1, s.bow_plane_x2, s.bow_plane_y2, 0);
  t.drawLine(s.stern_plane_x1, s.stern_plane_y1, s.stern_plane_x2, s.stern_plane_y2, 0);
  drawHeadingMarker(sim, 0);
}

void placeDial(Simulator& sim) {
  SimState& s = sim.state;
  // The vehicle faces left: the bow is on the left, a positive pitch lifts it.
  s.pitch_line_x1 = f32(dcos(s.pitch) * 20 + kDialX);
  s.pitch_line_x2 = f32(kDialX - dcos(s.pitch) * 20);
  s.pitch_line_y1 = f32(dsin(s.pitch) * 20 + kDialY);
  s.pitch_line_y2 = f32(kDialY - dsin(s.pitch) * 20);

  s.path_line_x1 = f32(kDialX - dcos(s.path_angle) * 35);
  s.path_line_y1 = f32(kDialY - dsin(s.path_angle) * 35);
  s.path_line_x2 = f32(kDialX - dcos(s.path_angle) * 38);
  s.path_line_y2 = f32(kDialY - dsin(s.path_angle) * 38);

  // Compass ring, north up, clockwise.
  s.heading_line_x1 = f32(dsin(s.heading) * 42 + kDialX);
  s.heading_line_y1 = f32(kDialY - dcos(s.heading) * 42);
  s.heading_line_x2 = f32(dsin(s.heading) * 45 + kDialX);
  s.heading_line_y2 = f32(kDialY - dcos(s.heading) * 45);

  s.bow_pivot_x = f32(kDialX - dcos(s.pitch) * 27);
  s.stern_pivot_x = f32(dcos(s.pitch) * 27 + kDialX);
  s.bow_pivot_y = f32(kDialY - dsin(s.pitch) * 27);
  s.stern_pivot_y = f32(dsin(s.pitch) * 27 + kDialY);

  const float a = f32(static_cast<double>(s.pitch) + s.bow_plane_angle);
  s.bow_plane_x1 = f32(dcos(a) * 6 + s.bow_pivot_x);
  s.bow_plane_x2 = f32(s.bow_pivot_x - dcos(a) * 6);
  s.bow_plane_y1 = f32(dsin(a) * 6 + s.bow_pivot_y);
  s.bow_plane_y2 = f32(s.bow_pivot_y - dsin(a) * 6);

  const float b = f32(static_cast<double>(s.pitch) + s.stern_plane_angle);
  s.stern_plane_x1 = f32(dcos(b) * 6 + s.stern_pivot_x);
  s.stern_plane_x2 = f32(s.stern_pivot_x - dcos(b) * 6);
  s.stern_plane_y1 = f32(dsin(b) * 6 + s.stern_pivot_y);
  s.stern_plane_y2 = f32(s.stern_pivot_y - dsin(b) * 6);
}

void drawDial(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;
  t.drawLine(s.path_line_x1, s.path_line_y1, s.path_line_x2, s.path_line_y2, 11);
  t.drawLine(s.heading_line_x1, s.heading_line_y1, s.heading_line_x2, s.heading_line_y2, 14);
  t.drawLine(s.pitch_line_x1, s.pitch_line_y1, s.pitch_line_x2, s.pitch_line_y2, 10);
  t.drawLine(s.bow_plane_x1, s.bow_plane_y1, s.bow_plane_x2, s.bow_plane_y2, 2);
  t.drawLine(s.stern_plane_x1, s.stern_plane_y1, s.stern_plane_x2, s.stern_plane_y2, 2);
  // Heading in whole degrees on the tape, 0..360 (360 itself stays).
  s.heading_mark = headingMark(s.heading);
  drawHeadingMarker(sim, 14);
}

void plotTrack(Simulator& sim) {
  SimState& s = sim.state;
  if (s.seafloor_view_on == 1) return;
  const MapPoint p = mapProject(s, s.north, s.east);
  s.track_x = p.x;
  s.track_y = p.y;
  // Only inside the map window; the dots stay until the map is redrawn.
  if (insideMapWindow(s.track_x, s.track_y)) {
    sim.term.setPixel(s.track_x, s.track_y, 12);
  }
}

void eraseCursorBarbs(Simulator& sim) {
  const double c = sim.state.cursor_bearing;
  Terminal& t = sim.term;
  t.drawLine(c + 1, 133, c, 134, 0);
  t.drawLine(c + 3, 133, c + 4, 134, 0);
  t.drawLine(c + 1, 138, c, 137, 0);
  t.drawLine(c + 3, 138, c + 4, 137, 0);
}

}  // namespace bathysim
