// Seafloor contact and leaks: the dive rate that the depth integration
// applies, leaks that start deep down, the water the leaks take in with the
// LEAKS numbers on the panel, and the contact between the hull and the
// seafloor (settling, hard contacts, damage).
#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

inline float f32(double x) { return static_cast<float>(x); }

// A leak chosen at random: 1..8, or 0 for a draw of exactly 0.
void chooseLeak(Simulator& sim) {
  SimState& s = sim.state;
  s.leak_index = f32(roundHalfEven(sim.term.random01() * 8.0 + 0.5));
}

}  // namespace

void updateDiveRate(Simulator& sim) {
  SimState& s = sim.state;
  s.dive_rate = s.vertical_speed;
  // A hull lying on the bottom does not sink into it, and nothing keeps it
  // sinking: its downward speed is gone too.
  if (s.on_bottom == 1 && s.dive_rate > 0) {
    s.dive_rate = 0;
    s.vertical_speed = 0;
  }
}

void startDeepLeaks(Simulator& sim) {
  SimState& s = sim.state;
  if (!(s.depth >= 10000)) return;
  // The chance of a new leak climbs steeply with the pressure beyond 10000 m.
  const float p = f32(dpow(0.99999988f, dpow(s.depth / 8914.0, 30)));
  const float r = sim.term.random01();
  if (r >= p) {
    chooseLeak(sim);
    const int k = toIndex(s.leak_index, 0, 8);
    if (k >= 0 && s.leak_water[k] <= s.leak_capacity[k] * 0.75) {
      s.leak_rate[k] = f32(s.leak_rate[k] +
                           dpow(sim.term.random01() * 0.01 * s.depth / 300, 4));
    }
  }
}

void updateLeaks(Simulator& sim) {
  SimState& s = sim.state;
  for (int k = 1; k <= 8; ++k) {
    // Sound leaks show their number in green, damaged ones in red.
    sim.term.setColor(sign(s.leak_rate[k]) * 2 + 10);
    sim.term.locate(16 + k, 75);
    sim.term.printUsing("#", k);
    s.leak_water[k] =
        f32(s.leak_water[k] + static_cast<double>(s.leak_rate[k]) * (s.depth + 20.0) * 356500000);
    if (s.leak_water[k] > s.leak_capacity[k]) s.leak_water[k] = s.leak_capacity[k];
    if (s.leak_water[k] < 0) s.leak_water[k] = 0;
  }
}

void checkSeafloorContact(Simulator& sim) {
  SimState& s = sim.state;
  s.query_east = s.east;
  s.query_north = s.north;
  seafloorDepthAt(s);
  s.water_depth = s.query_depth;
  // Lowest point of the hull above the seafloor; 0 or less is contact.
  s.bottom_clearance = f32(static_cast<double>(s.water_depth) - 0.25 - s.depth -
                           dsin(dabs(s.pitch)) * 0.5);
  if (s.bottom_clearance > 0) {
    s.on_bottom = 0;
    return;
  }
  s.on_bottom = 1;
  const float r1 = sim.term.random01();
  const bool gentle = dabs(s.speed) < r1 + 0.5 && s.dive_rate <= 0;
  if (!gentle) {
    const float r2 = sim.term.random01();
    const float r3 = sim.term.random01();
    const bool harmless = dabs(s.speed) < r2 + 0.3 && s.dive_rate < r3 + 0.3;
    if (!harmless) {
      chooseLeak(sim);
      const float r = sim.term.random01();
      const int k = toIndex(s.leak_index, 0, 8);
      if (k >= 0) {
        const double impact = (dabs(s.speed) + dabs(s.dive_rate)) / 18;
        s.leak_rate[k] = f32(s.leak_rate[k] + r * dpow(impact, 2));
      }
      s.acceleration = 0;
      s.vertical_acceleration = 0;
      s.pitch_rate = 0;
      s.turn_rate = 0;
    }
    // A hard contact undoes the step's move; once the vertical motion has
    // stopped, what is left of the speed is the horizontal speed.
    s.depth = s.previous_depth;
    s.north = s.previous_north;
    s.east = s.previous_east;
    s.speed = s.horizontal_speed;
    s.vertical_speed = 0;
    // Far inside the bottom: stay at the previous depth.
    if (s.bottom_clearance < -10) return;
  }
  // Set the hull onto the bottom of the point it moved to.
  if (s.bottom_clearance < 0) {
    s.depth = f32(static_cast<double>(s.water_depth) - 0.25 - dabs(dsin(s.pitch) * 1));
  }
}

}  // namespace bathysim
