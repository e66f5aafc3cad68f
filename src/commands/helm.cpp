// Helm commands: power and direction of the three propulsion pods, the bow
// and stern planes, the rudder and the two trim pumps. They only set the
// controls; the next step acts on them and the next refresh shows them.
#include <cstdint>

#include "commands/commands.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

constexpr double kSidePodMax = 549000;
constexpr double kSidePodStep = 5490;
constexpr double kCentrePodMax = 275000;
constexpr double kCentrePodStep = 2750;
constexpr double kDegree = 0.0174533;
constexpr double kTenthDegree = 0.0017453;
constexpr int kPumpLimit = 3;

// One step more drive below the pod's maximum; at or above it, the maximum.
// A level loaded from a file that is not a whole number of steps can thus
// end up to one step above the maximum; the next press brings it back.
void podUp(float& power, double maximum, double step) {
  if (power < maximum) {
    power = static_cast<float>(power + step);
  } else {
    power = static_cast<float>(maximum);
  }
}

// One step less drive, never below 0: a negative level would charge the
// battery while it drives the pod.
void podDown(float& power, double step) {
  if (power > 0) {
    power = static_cast<float>(power - step);
  } else {
    power = 0;
  }
  if (power < 0) power = 0;
}

// The side-pod lever: moves the signed thrust of one side pod by one step
// in `sense` (+1 ahead, -1 astern), through 0 into the other direction.
// A stopped pod first turns to the lever's sense.
void sidePodLever(float& power, float& direction, double sense) {
  if (power == 0) direction = static_cast<float>(sense);
  power = static_cast<float>(power + sense * direction * kSidePodStep);
  if (power > kSidePodMax) power = static_cast<float>(kSidePodMax);
  if (power < 0) power = 0;
}

void turnAngle(float& angle, double by) { angle = static_cast<float>(angle + by); }

// A pump runs at most at rate 3 in either sense.
void limitPump(int16_t& rate) {
  if (rate > kPumpLimit) rate = kPumpLimit;
  if (rate < -kPumpLimit) rate = -kPumpLimit;
}

void limitPumps(SimState& s) {
  limitPump(s.fore_pump);
  limitPump(s.aft_pump);
}

void stepPump(int16_t& rate, int by) { rate = toI16(rate + by); }

}  // namespace

void all_stop(Simulator& sim) {
  SimState& s = sim.state;
  s.left_pod_power = 0;
  s.centre_pod_power = 0;
  s.right_pod_power = 0;
  s.left_pod_dir = 1;
  s.centre_pod_dir = 1;
  s.right_pod_dir = 1;
}

void side_pods_full(Simulator& sim) {
  sim.state.left_pod_power = static_cast<float>(kSidePodMax);
  sim.state.right_pod_power = static_cast<float>(kSidePodMax);
}

void left_pod_up(Simulator& sim) { podUp(sim.state.left_pod_power, kSidePodMax, kSidePodStep); }
void centre_pod_up(Simulator& sim) {
  podUp(sim.state.centre_pod_power, kCentrePodMax, kCentrePodStep);
}
void right_pod_up(Simulator& sim) { podUp(sim.state.right_pod_power, kSidePodMax, kSidePodStep); }

void left_pod_stop(Simulator& sim) { sim.state.left_pod_power = 0; }
void centre_pod_stop(Simulator& sim) { sim.state.centre_pod_power = 0; }
void right_pod_stop(Simulator& sim) { sim.state.right_pod_power = 0; }

void left_pod_down(Simulator& sim) { podDown(sim.state.left_pod_power, kSidePodStep); }
void centre_pod_down(Simulator& sim) { podDown(sim.state.centre_pod_power, kCentrePodStep); }
void right_pod_down(Simulator& sim) { podDown(sim.state.right_pod_power, kSidePodStep); }

void left_pod_reverse(Simulator& sim) { sim.state.left_pod_dir = -sim.state.left_pod_dir; }
void centre_pod_reverse(Simulator& sim) { sim.state.centre_pod_dir = -sim.state.centre_pod_dir; }
void right_pod_reverse(Simulator& sim) { sim.state.right_pod_dir = -sim.state.right_pod_dir; }

void side_pods_ahead(Simulator& sim) {
  SimState& s = sim.state;
  sidePodLever(s.left_pod_power, s.left_pod_dir, +1);
  sidePodLever(s.right_pod_power, s.right_pod_dir, +1);
}

void side_pods_astern(Simulator& sim) {
  SimState& s = sim.state;
  sidePodLever(s.left_pod_power, s.left_pod_dir, -1);
  sidePodLever(s.right_pod_power, s.right_pod_dir, -1);
}

void bow_plane_inc(Simulator& sim) { turnAngle(sim.state.bow_plane_angle, kDegree); }
void bow_plane_dec(Simulator& sim) { turnAngle(sim.state.bow_plane_angle, -kDegree); }
void stern_plane_inc(Simulator& sim) { turnAngle(sim.state.stern_plane_angle, kDegree); }
void stern_plane_dec(Simulator& sim) { turnAngle(sim.state.stern_plane_angle, -kDegree); }

void planes_opposed_inc(Simulator& sim) {
  turnAngle(sim.state.bow_plane_angle, kDegree);
  turnAngle(sim.state.stern_plane_angle, -kDegree);
}

void planes_opposed_dec(Simulator& sim) {
  turnAngle(sim.state.bow_plane_angle, -kDegree);
  turnAngle(sim.state.stern_plane_angle, kDegree);
}

void planes_zero(Simulator& sim) {
  sim.state.bow_plane_angle = 0;
  sim.state.stern_plane_angle = 0;
}

void rudder_inc(Simulator& sim) { turnAngle(sim.state.rudder_angle, kDegree); }
void rudder_dec(Simulator& sim) { turnAngle(sim.state.rudder_angle, -kDegree); }
void rudder_fine_inc(Simulator& sim) { turnAngle(sim.state.rudder_angle, kTenthDegree); }
void rudder_zero(Simulator& sim) { sim.state.rudder_angle = 0; }

void fore_pump_up(Simulator& sim) {
  stepPump(sim.state.fore_pump, +1);
  limitPumps(sim.state);
}
void fore_pump_down(Simulator& sim) {
  stepPump(sim.state.fore_pump, -1);
  limitPumps(sim.state);
}
void aft_pump_up(Simulator& sim) {
  stepPump(sim.state.aft_pump, +1);
  limitPumps(sim.state);
}
void aft_pump_down(Simulator& sim) {
  stepPump(sim.state.aft_pump, -1);
  limitPumps(sim.state);
}
void both_pumps_up(Simulator& sim) {
  stepPump(sim.state.fore_pump, +1);
  stepPump(sim.state.aft_pump, +1);
  limitPumps(sim.state);
}
void both_pumps_down(Simulator& sim) {
  stepPump(sim.state.fore_pump, -1);
  stepPump(sim.state.aft_pump, -1);
  limitPumps(sim.state);
}

void fore_pump_stop(Simulator& sim) { sim.state.fore_pump = 0; }
void aft_pump_stop(Simulator& sim) { sim.state.aft_pump = 0; }

void auto_trim_toggle(Simulator& sim) {
  sim.state.auto_trim = static_cast<int16_t>(1 - sim.state.auto_trim);
}

}  // namespace bathysim
