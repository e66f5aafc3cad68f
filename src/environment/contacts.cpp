// The second half of the step: the loop over the fifteen contacts (motion,
// wandering, what the sonars get from each, stranding, shuffling near the
// seafloor, turning back at the edge of the area, reacting to the vehicle,
// collisions), then the selected-contact readouts and the waterfall advance;
// and the heat and upwelling of a vent near the vehicle.
#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Contact kinds, told apart by the exact single-precision signature.
constexpr float kCruiser = 8.7e-05f;
constexpr float kWanderer = 8.8e-05f;
constexpr float kVent = 7e-05f;
// Contacts this close to the wanderer's signature react to the vehicle.
constexpr float kReactingBand = 5e-06f;

// One step of motion along the contact's heading, at its speed times its
// speed factor; four steps per second.
void moveContact(SimState& s, int i) {
  const double step_length = 4.0 * s.grid_scale;
  s.contact_north[i] = static_cast<float>(
      s.contact_north[i] + dcos(s.contact_heading[i]) * s.contact_speed[i] *
                               s.contact_speed_factor[i] / step_length);
  s.contact_east[i] = static_cast<float>(
      s.contact_east[i] + dsin(s.contact_heading[i]) * s.contact_speed[i] *
                              s.contact_speed_factor[i] / step_length);
}

// A fast reacting contact that heard the vehicle follows its depth, but
// does not come within 15 m of the seafloor under it.
void followVehicleDepth(SimState& s, int i) {
  if (s.contact_depth[i] - 1.0 > s.depth) {
    s.contact_depth[i] = static_cast<float>(s.contact_depth[i] - 0.2);
  }
  if (s.contact_depth[i] + 1.0 < s.depth &&
      s.contact_depth[i] < s.contact_water_depth - 15.0) {
    s.contact_depth[i] = static_cast<float>(s.contact_depth[i] + 0.2);
  }
}

// Strands, shuffles near the seafloor, turns back at the edge of the area
// and reacts to the vehicle.
void behave(Simulator& sim, int i) {
  SimState& s = sim.state;
  if (s.contact_water_depth < 0) s.contact_speed[i] = 0;  // over land: stranded
  if (s.contact_depth[i] + 10.0 > s.contact_water_depth) {
    s.contact_heading[i] = static_cast<float>(s.contact_heading[i] + 3.14159);
  }
  // One correction only; a negative heading is left as it is.
  if (s.contact_heading[i] > 2.0 * s.pi) {
    s.contact_heading[i] = static_cast<float>(s.contact_heading[i] - 2.0 * s.pi);
  }
  s.contact_speed_factor[i] = 1;

  // Near the edge: head back towards the centre, give or take a radian.
  if (dabs(s.contact_east[i] - 50.0) >= 48 || dabs(s.contact_north[i] - 50.0) >= 48) {
    s.bearing_x = static_cast<float>(50.0 - s.contact_north[i]);
    s.bearing_y = static_cast<float>(50.0 - s.contact_east[i]);
    s.bearing_reference = s.heading;
    bearingOf(s);
    const double r = sim.term.random01();
    s.contact_heading[i] = static_cast<float>(s.bearing / 57.29578 + (2 * r - 1));
  }

  if (dabs(static_cast<double>(s.contact_signature[i]) - kWanderer) <= kReactingBand) {
    // A fast contact turns towards the vehicle it hears, a slow one away.
    s.pursuit_turn = s.contact_speed[i] > 3 ? static_cast<float>(3.1415925) : 0.0f;
    const double pods = static_cast<double>(s.left_pod_power) + s.centre_pod_power + s.right_pod_power;
    const float hearing_distance = static_cast<float>(
        (s.active_sonar_on * 1500.0 + 500 + pods / 1000) * s.path_transmission);
    if (hearing_distance > s.slant_range) {
      s.contact_heading[i] = static_cast<float>(static_cast<double>(s.contact_bearing) + s.pursuit_turn);
      s.contact_speed_factor[i] = 2;
    }
    if (s.pursuit_turn != 0 && s.contact_speed_factor[i] != 1) followVehicleDepth(s, i);
  }
}

// Every step a contact is within 10 m, whatever its kind, it damages a
// compartment at random.
void collide(Simulator& sim) {
  SimState& s = sim.state;
  if (!(s.slant_range < 10)) return;
  const double r = sim.term.random01();
  s.leak_index = static_cast<float>(roundHalfEven(r * 8 + 0.5));
  const double more = sim.term.random01();
  const int leak = toIndex(s.leak_index, 0, kLeakSlots - 1);
  if (leak >= 0) s.leak_rate[leak] = static_cast<float>(s.leak_rate[leak] + more);
}

void processContact(Simulator& sim, int i) {
  SimState& s = sim.state;
  s.contact_detected[i] = 0;

  // Two separate tests, at most one of which holds.
  if (s.contact_signature[i] == kCruiser) moveContact(s, i);
  if (s.contact_signature[i] == kWanderer) moveContact(s, i);

  if (s.contact_signature[i] == kWanderer) {
    const double r = sim.term.random01();
    if (r < 0.0001) {
      const double turn = sim.term.random01();
      s.contact_heading[i] = static_cast<float>(turn * 2 * s.pi);
    }
  }

  zoneFactor(sim, i);
  s.bearing_x = static_cast<float>(static_cast<double>(s.contact_north[i]) - s.north);
  s.bearing_y = static_cast<float>(static_cast<double>(s.contact_east[i]) - s.east);
  s.path_contact_depth = s.contact_depth[i];
  s.path_own_depth = s.depth;
  pathGeometry(sim);

  if (s.contact_signature[i] == kVent) applyVentEffects(sim);

  // Obstacles are silent and invisible; they only collide.
  if (!(s.contact_signature[i] < 0)) {
    s.bearing_reference = s.heading;
    bearingOf(s);
    s.contact_bearing = static_cast<float>(s.bearing / 57.29578);

    s.query_east = s.contact_east[i];
    s.query_north = s.contact_north[i];
    seafloorDepthAt(s);
    s.contact_water_depth = s.query_depth;

    // Range and relative bearing for the seafloor view, which draws the
    // relative bearing from a copy of its own.
    s.contact_view[i][0] = static_cast<float>(s.slant_range / static_cast<double>(s.grid_scale));
    s.contact_view[i][1] = static_cast<float>(s.relative_bearing / 57.29578);
    s.contact_relative_bearing[i] = s.contact_view[i][1];
    s.relative_bearing = static_cast<float>(dabs(s.relative_bearing));

    sourceAndReceivedLevel(sim, i);
    markContact(sim);
    pingContact(sim, i);
    behave(sim, i);
  }

  collide(sim);
}

}  // namespace

void contactAndSonarPhase(Simulator& sim) {
  for (int i = kFirstContact; i <= kLastContact; ++i) processContact(sim, i);
  showSelectedContact(sim);
  if (sim.state.passive_sonar_on == 0 || sim.state.ping_due == 0) return;
  advanceWaterfall(sim);
}

void applyVentEffects(Simulator& sim) {
  SimState& s = sim.state;
  if (s.slant_range > 100) return;
  const float x = static_cast<float>(dpow(1 - s.slant_range / 100.0, 3));
  s.temperature_anomaly = static_cast<float>(300.0 * x);
  s.environment_force = static_cast<float>(-45.0 * x);
  // Moving down against the upwelling meets an upward drag.
  if (s.vertical_speed > s.environment_force) {
    const double relative = static_cast<double>(s.vertical_speed) - s.environment_force;
    s.environment_force = static_cast<float>(relative * relative * 1000);
  }
}

}  // namespace bathysim
