// Electrical system: load, current, voltage, charge and battery temperature.
#include <gtest/gtest.h>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::Rig;

// Checks one electrical step at a time, then a long run of them. updateElectrical adds up the
// loads from SimState and derives current, voltage, charge used and battery warming from that sum.
// Charge and temperature carry over between calls, so the later tests repeat the step on the same
// state.
TEST(Electrical, LoadCurrentVoltageChargeAndTemperature) {
  struct Case {
    const char* what;
    float side_pods, centre_pod;
    int16_t fore_pump, aft_pump;
    float sensors;  // fathometer, proximity power and active sonar together
    float power, current, voltage, charge_used, temperature_rise;
  };
  // Pod power counts at 0.013 and a base load of 1 is present with everything off: 1098000 * 0.013
  // + 1 = 14275. Current is that over 24, the voltage falls by 0.00008 per unit of load, and a
  // quarter of the current is taken from the charge.
  const Case cases[] = {
      {"all off", 0, 0, 0, 0, 0, 1, 0.0416667f, 23.99992f, 0.0104167f, 0},
      {"both side pods full", 549000, 0, 0, 0, 0, 14275, 594.7917f, 22.858f, 148.6979f,
       0.0062065f},
      {"every load at its maximum", 549000, 275000, 3, -3, 1, 17895.54f, 745.6475f, 22.56836f,
       186.4119f, 0.0077806f},
      {"a pump flooding loads like one pumping out", 0, 0, -2, 2, 0, 2.04f, 0.085f,
       23.99984f, 0.02125f, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    SimState& s = rig.s();
    s.left_pod_power = s.right_pod_power = c.side_pods;
    s.left_pod_dir = -1;  // the direction does not matter
    s.centre_pod_power = c.centre_pod;
    s.fore_pump = c.fore_pump;
    s.aft_pump = c.aft_pump;
    s.fathometer_on = s.proximity_power = s.active_sonar_on = c.sensors;
    s.battery_charge = 1000;
    s.battery_temperature = 25;
    updateElectrical(rig.sim);
    EXPECT_NEAR(s.power_draw, c.power, 0.001) << c.what;
    EXPECT_NEAR(s.battery_current, c.current, 0.0001) << c.what;
    EXPECT_NEAR(s.battery_voltage, c.voltage, 0.00001) << c.what;
    // Floats near 1000 are about 0.00006 apart, so a tighter tolerance would fail on rounding
    // alone.
    EXPECT_NEAR(1000 - s.battery_charge, c.charge_used, 1e-4) << c.what;
    EXPECT_NEAR(s.battery_temperature - 25, c.temperature_rise, 2e-6) << c.what;
  }
}

TEST(Electrical, ChargeAndVoltageStopAtZero) {
  Rig rig;
  SimState& s = rig.s();
  // Even the base load takes about 0.0104 per step, more than this, so the subtraction has to be
  // limited at 0.
  s.battery_charge = 0.005f;
  s.left_pod_power = 30000000;  // far beyond any pod, to pass 300000 W
  updateElectrical(rig.sim);
  EXPECT_EQ(s.battery_charge, 0);
  EXPECT_EQ(s.battery_voltage, 0);
  updateElectrical(rig.sim);
  EXPECT_EQ(s.battery_charge, 0);
}

TEST(Electrical, BatteryWarmsTowardsTheLoadTemperatureWithATimeConstantOf10000Steps) {
  Rig rig;
  SimState& s = rig.s();
  s.left_pod_power = s.right_pod_power = 549000;
  s.centre_pod_power = 275000;
  s.battery_temperature = 25;
  s.battery_charge = 999000;
  for (int step = 0; step < 10000; ++step) updateElectrical(rig.sim);
  const double target = 300 * 17850.0 / 69000 + 25;  // 102.6 degrees
  // After one time constant the gap has shrunk to 1/e, about 0.3679, of its start, giving about 74
  // degrees.
  EXPECT_NEAR(s.battery_temperature, 25 + (target - 25) * (1 - 0.3679), 0.05);
}

}  // namespace
}  // namespace bathysim
