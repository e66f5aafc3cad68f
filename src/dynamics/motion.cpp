// Vehicle motion: drag, waves, control-surface limits, lift, pitch and yaw
// moments, forces and the integration of rates, velocities, attitude and
// position over one quarter-second step; and the bearing routine shared
// with the contact phase.
//
// Every formula is evaluated in double and each result is stored as a
// 32-bit float as soon as it is assigned, one assignment per line of a sum.
#include "dynamics/dynamics.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

inline float f32(double x) { return static_cast<float>(x); }

// Folds an angle of attack into -pi/2..pi/2 with the decimal constants of
// the lift model (not full-precision pi).
float foldAttack(float angle) {
  if (angle > 1.570796) angle = f32(3.141592 - angle);
  if (angle < -1.570796) angle = f32(-3.141592 - angle);
  return angle;
}

// A control surface turns at most a quarter turn either way, and a
// deflection too small to matter is taken as none.
void limitSurface(float& angle) {
  if (dabs(angle) > 1.570796) angle = f32(sign(angle) * 1.570796);
  if (dabs(angle) < 0.0016) angle = 0;
}

}  // namespace

void computeDragFactor(Simulator& sim) {
  SimState& s = sim.state;
  s.hull_top_depth = f32(s.depth - 0.5 * dsin(dabs(s.pitch)));
  // Near and above the surface the hull makes waves and drags harder.
  if (s.hull_top_depth > 0.5) {
    s.drag_factor = 3387;
  } else {
    s.drag_factor = f32(5887 - 625 * static_cast<double>(s.hull_top_depth));
  }
  if (s.speed < 0) s.drag_factor = f32(s.drag_factor + 2500.0);
  s.drag_factor = f32(s.drag_factor + 4000 * dabs(s.path_angle));
}

void computeWaves(Simulator& sim) {
  SimState& s = sim.state;
  const double sea_squared = static_cast<double>(s.sea_state) * s.sea_state;
  s.wave_depth = f32(sea_squared * 0.4166667);
  s.wave_force = 0;
  s.wave_drag = 0;
  if (s.depth <= s.wave_depth && s.wave_depth != 0) {
    float f = f32(dpow(1 - dabs(s.depth / static_cast<double>(s.wave_depth)), 3));
    // Above the wave crest the waves neither push nor drag the hull.
    if (f < 0) f = 0;
    const float r = sim.term.random01();
    s.wave_force = f32((r / 2.0 + 0.5) * f * dcos(s.met_seconds / 9.549297) *
                       (sea_squared / 144) * 2000000);
    s.wave_drag = f32(sea_squared * f * s.drag_factor / 55);
  }
  s.drag_factor = f32(s.drag_factor + static_cast<double>(s.wave_drag));
}

void limitControlSurfaces(Simulator& sim) {
  SimState& s = sim.state;
  limitSurface(s.bow_plane_angle);
  limitSurface(s.stern_plane_angle);
  limitSurface(s.rudder_angle);
}

void computeLift(Simulator& sim) {
  SimState& s = sim.state;
  s.bow_attack = f32(static_cast<double>(s.bow_plane_angle) - s.path_angle + s.pitch);
  s.stern_attack = f32(static_cast<double>(s.stern_plane_angle) - s.path_angle + s.pitch);
  s.hull_attack = f32(static_cast<double>(s.pitch) - s.path_angle);
  s.bow_attack = foldAttack(s.bow_attack);
  s.stern_attack = foldAttack(s.stern_attack);
  s.hull_attack = foldAttack(s.hull_attack);
  s.bow_plane_slope = f32(static_cast<double>(s.pitch) + s.bow_plane_angle);
  s.stern_plane_slope = f32(static_cast<double>(s.pitch) + s.stern_plane_angle);
  const double speed_squared = static_cast<double>(s.speed) * s.speed;
  s.bow_lift = f32(speed_squared * s.bow_attack);
  s.bow_lift_down = f32(-dcos(s.bow_plane_slope) * s.bow_lift);
  s.bow_lift_ahead = f32(-dsin(s.bow_plane_slope) * s.bow_lift);
  s.stern_lift = f32(speed_squared * s.stern_attack);
  s.stern_lift_down = f32(-dcos(s.stern_plane_slope) * s.stern_lift);
  s.stern_lift_ahead = f32(-dsin(s.stern_plane_slope) * s.stern_lift);
  s.hull_lift = f32(speed_squared * s.hull_attack);
  s.hull_lift_down = f32(-dcos(s.pitch) * s.hull_lift);
  s.hull_lift_ahead = f32(-dsin(s.pitch) * s.hull_lift);
}

void updateRotationRates(Simulator& sim) {
  SimState& s = sim.state;
  // Pitch: waves, the planes' lift about the centre, rate damping and the
  // weight distribution pulling towards the trim angle.
  s.pitch_moment = s.wave_force;
  s.pitch_moment = f32(s.pitch_moment + sign(s.speed) *
                                            (dcos(s.bow_plane_angle) * s.bow_lift -
                                             dcos(s.stern_plane_angle) * s.stern_lift) *
                                            20000);
  s.pitch_moment =
      f32(s.pitch_moment - sign(s.pitch_rate) * dpow(dabs(s.pitch_rate), 1.5) * 1500000000);
  s.pitch_moment =
      f32(s.pitch_moment - dsin(static_cast<double>(s.pitch) - s.trim_angle) * 450000);
  s.pitch_moment = f32(s.pitch_moment / 500000000.0);
  s.pitch_rate = f32(s.pitch_rate + s.pitch_moment / 4.0);

  // Yaw: the same wave value, the rudder, rate damping, then the turn from
  // unequal side-pod thrust, which acts after the division.
  s.yaw_moment = s.wave_force;
  s.yaw_moment = f32(s.yaw_moment + sign(s.speed) * (static_cast<double>(s.speed) * s.speed) *
                                        s.rudder_angle * 448800);
  s.yaw_moment =
      f32(s.yaw_moment - sign(s.turn_rate) * dpow(dabs(s.turn_rate), 1.5) * 1500000000);
  s.yaw_moment = f32(s.yaw_moment / 500000000.0);
  s.thrust_turn = f32((static_cast<double>(s.left_pod_power) * s.left_pod_dir -
                       static_cast<double>(s.right_pod_power) * s.right_pod_dir) /
                      10000000);
  s.yaw_moment = f32(static_cast<double>(s.yaw_moment) + s.thrust_turn);
  s.turn_rate = f32(s.turn_rate + s.yaw_moment / 4.0);
}

void updateVelocities(Simulator& sim) {
  SimState& s = sim.state;
  s.drag_force = f32(s.speed *
                     (s.drag_factor + dabs(dsin(static_cast<double>(s.pitch) - s.path_angle)) *
                                          4 * s.drag_factor) *
                     s.speed);
  s.drag_down = f32(-dsin(s.path_angle) * s.drag_force);
  s.drag_ahead = f32(dcos(s.path_angle) * s.drag_force);

  computeTotalMass(sim);

  const double side_thrust = static_cast<double>(s.left_pod_power) * s.left_pod_dir +
                             static_cast<double>(s.right_pod_power) * s.right_pod_dir;

  // Vertical force, positive downwards.
  s.vertical_force = f32((static_cast<double>(s.total_mass) - s.displacement) * 9.81);
  s.vertical_force =
      f32(s.vertical_force + dcos(s.pitch) * s.centre_pod_dir * s.centre_pod_power);
  s.vertical_force = f32(s.vertical_force +
                         ((static_cast<double>(s.bow_lift_down) + s.stern_lift_down) * 20000 +
                          static_cast<double>(s.hull_lift_down) * 40000));
  s.vertical_force = f32(s.vertical_force - side_thrust * dsin(s.pitch));
  s.vertical_force = f32(static_cast<double>(s.vertical_force) - s.drag_down);
  s.vertical_force = f32(static_cast<double>(s.vertical_force) - s.environment_force);
  s.vertical_acceleration = f32(static_cast<double>(s.vertical_force) / s.total_mass);
  s.vertical_speed = f32(s.vertical_speed + s.vertical_acceleration / 4.0);

  // Horizontal force, positive ahead.
  s.horizontal_force = f32(dsin(s.pitch) * s.centre_pod_dir * s.centre_pod_power);
  s.horizontal_force = f32(s.horizontal_force + side_thrust * dcos(s.pitch));
  s.horizontal_force =
      f32(s.horizontal_force +
          ((static_cast<double>(s.bow_lift_ahead) + s.stern_lift_ahead) * 30000 +
           static_cast<double>(s.hull_lift_ahead) * 40000));
  s.horizontal_force = f32(static_cast<double>(s.horizontal_force) - s.drag_ahead);
  s.acceleration = f32(static_cast<double>(s.horizontal_force) / s.total_mass);
  s.horizontal_speed = f32(s.horizontal_speed + s.acceleration / 4.0);
}

void integrateDepth(Simulator& sim) {
  SimState& s = sim.state;
  s.previous_depth = s.depth;
  s.depth = f32(s.depth + s.dive_rate / 4.0);
}

void updateSpeedAndPath(Simulator& sim) {
  SimState& s = sim.state;
  s.speed = f32(dsqrt(static_cast<double>(s.vertical_speed) * s.vertical_speed +
                      static_cast<double>(s.horizontal_speed) * s.horizontal_speed));
  // The path angle is the bearing of (ahead, up) folded into -180..180.
  s.bearing_y = -s.vertical_speed;
  s.bearing_x = s.horizontal_speed;
  bearingOf(s);
  float path = s.bearing;
  if (path > 180) path = f32(path - 360.0);
  // A velocity pointing astern counts as a negative speed.
  if (dabs(path) > 90) s.speed = -s.speed;
  s.path_angle = f32(path / 57.29578);
}

void integrateAttitude(Simulator& sim) {
  SimState& s = sim.state;
  s.pitch = f32(s.pitch + s.pitch_rate / 4.0);
  // Well clear of the water nothing holds the hull pitched: it levels out.
  if (-3.0 - s.sea_state > s.hull_top_depth) {
    s.pitch = f32(s.pitch / (dabs(s.hull_top_depth / 10.0) + 1));
  }
  s.heading = f32(s.heading + s.turn_rate / 4.0);
  const double from_half_turn = static_cast<double>(s.heading) - s.pi;
  if (dabs(from_half_turn) >= s.pi) {
    s.heading = f32(s.heading - sign(from_half_turn) * 2 * s.pi);
  }
}

void integratePosition(Simulator& sim) {
  SimState& s = sim.state;
  // Metres along the heading become grid units here.
  s.previous_north = s.north;
  s.north = f32(s.north + dcos(s.heading) / (4.0 * s.grid_scale) * s.horizontal_speed);
  s.previous_east = s.east;
  s.east = f32(s.east + dsin(s.heading) / (4.0 * s.grid_scale) * s.horizontal_speed);
}

void bearingOf(SimState& s) {
  // Keeps the division finite; a tiny negative component turns positive.
  if (dabs(s.bearing_x) < 0.0001) s.bearing_x = f32(0.0001);
  s.bearing = f32(datan(static_cast<double>(s.bearing_y) / s.bearing_x) * 57.29578);
  if (s.bearing_x > 0 && s.bearing < 0) s.bearing = f32(s.bearing + 360.0);
  if (s.bearing_x < 0) s.bearing = f32(s.bearing + 180.0);
  relativeBearing(s);
}

void relativeBearing(SimState& s) {
  s.relative_bearing = f32(s.bearing - 57.29578 * s.bearing_reference);
  if (s.relative_bearing > 180) {
    s.relative_bearing = f32(s.relative_bearing - 360.0);
  } else if (s.relative_bearing < -180) {
    s.relative_bearing = f32(s.relative_bearing + 360.0);
  }
}

}  // namespace bathysim
