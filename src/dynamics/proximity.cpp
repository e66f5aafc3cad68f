// The proximity sonar: probes to port, ahead and to starboard, the "<=>"
// indicator on the PROXIMITY line, and the depth profile strip (x 300..350,
// 3 m per pixel from y 230 at the strip's top depth).
#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Screen x of the vehicle in the strip and the strip's top row.
constexpr double kStripVehicleX = 350;
constexpr double kStripRangeX = 300;
constexpr float kStripTop = 230;

// Screen y of a depth on the current page of the strip.
float stripY(const SimState& s, double depth) {
  return static_cast<float>(depth / 3.0 - 100.0 * s.profile_scroll + 230.0);
}

}  // namespace

void eraseDepthMarker(Simulator& sim) {
  const SimState& s = sim.state;
  if (s.depth_marker_y > 229 && s.depth_marker_y < 465) sim.term.setPixel(349, s.depth_marker_y, 0);
}

void eraseProfile(Simulator& sim) {
  const SimState& s = sim.state;
  Terminal& term = sim.term;
  term.setPixel(kStripVehicleX, s.floor_marker_y, 0);
  double from_x = kStripVehicleX;
  double from_y = s.floor_marker_y;
  for (int k = 1; k <= 10; ++k) {
    const double to_x = kStripVehicleX - 5.0 * k;
    term.drawLine(from_x, from_y, to_x, s.profile_y[k], 0);
    from_x = to_x;
    from_y = s.profile_y[k];
  }
}

void scanProximity(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& term = sim.term;
  if (s.fathometer_on == 0) s.proximity_power = 0;
  if (s.proximity_power == 0) {
    s.proximity_range = 0;
    term.setColor(9);
    term.locate(8, 77);
    term.printText("<=>");
    return;
  }
  s.proximity_range = static_cast<float>(s.proximity_power * 1000.0);
  term.locate(8, 77);

  // Port, ahead, starboard. The three offsets are floats, so that the
  // float additions land exactly on 0 straight ahead and end after three.
  const float first_offset = static_cast<float>(-1.570796);
  const float last_offset = static_cast<float>(1.570796);
  const float offset_step = static_cast<float>(1.570796);
  const double reach = dsin(dabs(s.pitch)) * 50.0 + s.depth + 10.0;
  for (s.probe_offset = first_offset; s.probe_offset <= last_offset;
       s.probe_offset = static_cast<float>(s.probe_offset + offset_step)) {
    s.obstacle_found = 0;
    const double heading = static_cast<double>(s.heading) + s.probe_offset;
    // The same direction for every step out along the probe.
    const double cos_heading = dcos(heading);
    const double sin_heading = dsin(heading);
    for (s.probe_step = 1; s.probe_step <= 10; s.probe_step = static_cast<float>(s.probe_step + 1.0)) {
      s.query_north = static_cast<float>(cos_heading / (10.0 * s.grid_scale) * s.proximity_range * s.probe_step + s.north);
      s.query_east = static_cast<float>(sin_heading / (10.0 * s.grid_scale) * s.proximity_range * s.probe_step + s.east);
      seafloorDepthAt(s);
      if (s.query_depth <= reach) {
        s.obstacle_found = 1;
        break;
      }
      if (s.probe_offset == 0) {
        s.profile_y[static_cast<int>(s.probe_step)] = stripY(s, s.query_depth);
      }
    }
    term.setColor(2.0 * s.obstacle_found + 10.0);
    const char indicator[2] = {static_cast<char>(sign(s.probe_offset) + 61.0), '\0'};
    term.printText(indicator);
  }

  term.setColor(10);
  term.locate(15, 40);
  term.printUsing("####", s.profile_scroll * 300.0);

  s.floor_marker_y = stripY(s, s.water_depth);
  if (s.floor_marker_y < kStripTop) s.floor_marker_y = kStripTop;
  if (s.profile_y[10] < kStripTop) s.profile_y[10] = kStripTop;

  // The water column under the vehicle and at the range.
  term.drawLine(kStripVehicleX, 230, kStripVehicleX, s.floor_marker_y, 1);
  term.drawLine(kStripRangeX, 230, kStripRangeX, s.profile_y[10], 1);

  // The seafloor from the vehicle out to the range.
  term.setPixel(kStripVehicleX, s.floor_marker_y, 1);
  double from_x = kStripVehicleX;
  double from_y = s.floor_marker_y;
  for (int k = 1; k <= 10; ++k) {
    if (s.profile_y[k] < kStripTop) s.profile_y[k] = kStripTop;
    const double to_x = kStripVehicleX - 5.0 * k;
    term.drawLine(from_x, from_y, to_x, s.profile_y[k], 1);
    from_x = to_x;
    from_y = s.profile_y[k];
  }

  // Clear the columns below the seafloor.
  term.drawLine(kStripVehicleX, 500, kStripVehicleX, s.floor_marker_y + 1.0, 0);
  term.drawLine(kStripRangeX, 500, kStripRangeX, s.profile_y[10] + 1.0, 0);

  s.depth_marker_y = stripY(s, s.depth);
  if (s.depth_marker_y > 229 && s.depth_marker_y < 465) {
    term.drawLine(349, s.depth_marker_y, 350, s.depth_marker_y, 12);
  }
}

}  // namespace bathysim
