// Electrical system: the load of the pods, the trim pumps and the sensors,
// and from it the battery current, voltage, charge and temperature.
#include "dynamics/dynamics.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {
inline float f32(double x) { return static_cast<float>(x); }
}  // namespace

void updateElectrical(Simulator& sim) {
  SimState& s = sim.state;
  s.power_draw = 1;  // base load
  // The pods load the battery whichever way they turn.
  s.power_draw = f32(s.power_draw + (static_cast<double>(s.left_pod_power) + s.centre_pod_power +
                                     s.right_pod_power) *
                                        0.013);
  s.power_draw = f32(s.power_draw + (static_cast<double>(s.fore_pump) * s.fore_pump +
                                     static_cast<double>(s.aft_pump) * s.aft_pump) *
                                        0.13);
  s.power_draw = f32(0.5 * s.fathometer_on + s.power_draw + 0.7 * s.proximity_power +
                     42 * static_cast<double>(s.active_sonar_on));
  s.battery_current = f32(s.power_draw / 24.0);
  s.battery_voltage = f32((1 - s.power_draw / 300000.0) * 24);
  if (s.battery_voltage < 0) s.battery_voltage = 0;
  // Coulombs drawn in one quarter-second step.
  const float charge_used = f32(s.battery_current * 0.25);
  s.battery_charge = f32(static_cast<double>(s.battery_charge) - charge_used);
  if (s.battery_charge < 0) s.battery_charge = 0;
  // The battery warms slowly towards a temperature set by the load.
  const float heat_target = f32(300 * static_cast<double>(s.power_draw) / 69000 + 25);
  s.battery_temperature =
      f32(s.battery_temperature + (static_cast<double>(heat_target) - s.battery_temperature) * 0.0001);
}

}  // namespace bathysim
