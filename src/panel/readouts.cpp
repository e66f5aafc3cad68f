// The panel readouts, printed over the asterisks of their labels after every
// step: pods, speed, planes, rudder, attitude, trims, depth (coloured by the
// water left under the keel), mission clock, water depth, proximity sonar,
// position, leaks and battery.
#include <string>
#include <string_view>

#include "panel/panel.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

constexpr double kDegreesPerRadian = 57.29578;

void printNumberAt(Terminal& t, int row, int column, std::string_view picture, double value) {
  t.locate(row, column);
  t.printUsing(picture, value);
}

// "+" for a pod driving ahead (direction 1), "-" for astern (-1).
void printPodDirection(Terminal& t, int column, float direction) {
  t.locate(1, column);
  const int code = toIndex(44.0 - direction, 1, 255);
  t.printText(code < 0 ? std::string(" ") : std::string(1, static_cast<char>(code)));
}

// Total speed, or the horizontal speed marked with an "H" after the unit.
void printSpeed(Terminal& t, const SimState& s) {
  t.locate(1, 67);
  if (s.show_horizontal_speed == 1) {
    t.printUsing("####.##", s.horizontal_speed);
    t.locate(1, 78);
    t.setColor(9);
    t.printText("H");
    t.setColor(15);
  } else {
    t.printUsing("####.##", s.speed);
    t.locate(1, 78);
    t.printText(" ");
  }
}

// White with more than 15.2393 m of water between hull and seabed, yellow
// down to 7.6197 m, light red below; only the magnitude counts.
int depthColour(float bottom_clearance) {
  const double c = dabs(bottom_clearance) + 0.01;
  const int s1 = c <= 15.2393 ? 1 : 0;
  const int s2 = c <= 7.6197 ? 1 : 0;
  return 15 - s1 - 2 * s2;
}

}  // namespace

void refreshReadouts(Simulator& sim) {
  const SimState& s = sim.state;
  Terminal& t = sim.term;

  t.setColor(15);
  printPodDirection(t, 17, s.left_pod_dir);
  printNumberAt(t, 1, 18, "###", s.left_pod_power / 5490.0);
  printPodDirection(t, 31, s.centre_pod_dir);
  printNumberAt(t, 1, 32, "###", s.centre_pod_power / 2750.0);
  printPodDirection(t, 45, s.right_pod_dir);
  printNumberAt(t, 1, 46, "###", s.right_pod_power / 5490.0);
  printNumberAt(t, 2, 67, "####.##", s.acceleration);
  printSpeed(t, s);
  printNumberAt(t, 2, 24, "###.#", s.bow_plane_angle * kDegreesPerRadian);
  printNumberAt(t, 2, 44, "###.#", s.stern_plane_angle * kDegreesPerRadian);
  printNumberAt(t, 4, 67, "####.#", s.pitch * kDegreesPerRadian);
  printNumberAt(t, 3, 24, "###.#", s.rudder_angle * kDegreesPerRadian);
  printNumberAt(t, 3, 67, "####.#", s.heading * kDegreesPerRadian);
  printNumberAt(t, 5, 67, "####.##", s.dive_rate);
  printNumberAt(t, 4, 21, "###.#", s.fore_trim / 100.0);
  printNumberAt(t, 5, 21, "###.#", s.aft_trim / 100.0);

  t.setColor(depthColour(s.bottom_clearance));
  printNumberAt(t, 6, 67, "####.#", s.depth + 0.25);
  t.setColor(15);

  // Mission clock: hours, colon, minutes, colon, whole seconds.
  t.locate(13, 66);
  t.printUsing("##_:", s.met_hours);
  t.printUsing("##_:", s.met_minutes);
  t.printUsing("##", dfloor(s.met_seconds));

  t.locate(7, 67);
  if (s.fathometer_on == 1) {
    t.printUsing("####.#", s.water_depth);
  } else {
    t.printText("      ");
  }

  printNumberAt(t, 8, 64, "####", s.proximity_power * 100.0);
  printNumberAt(t, 8, 69, "#####", s.proximity_range);
  printNumberAt(t, 10, 65, "###.###", s.north);
  printNumberAt(t, 10, 73, "###.###", s.east);
  for (int n = 1; n <= 8; ++n) printNumberAt(t, 16 + n, 77, "###", s.leak_water[n]);
  printNumberAt(t, 20, 63, "###.##", s.battery_charge / 1000.0);
  printNumberAt(t, 21, 63, "###.##", s.battery_voltage);
  printNumberAt(t, 22, 62, "####.##", s.battery_current);
  printNumberAt(t, 23, 63, "###", s.battery_temperature);
  t.setColor(7);
}

}  // namespace bathysim
