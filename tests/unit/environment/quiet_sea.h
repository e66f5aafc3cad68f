// A quiet sea for the contact and sonar tests: a flat seafloor 1000 m deep
// at 100 m per grid unit, one acoustic region everywhere, the thermal layers
// out of reach, the vehicle at rest in the middle at 100 m, sonars off, and
// all fifteen contacts silent obstacles far from the vehicle, so a test
// brings to life only the contacts it needs.
#pragma once

#include "session/startup.h"
#include "state/sim_state.h"

namespace bathysim::testing {

inline void makeQuietSea(SimState& s) {
  setStartValues(s);
  s.grid_scale = 100;
  s.depth_grid.fill(1000);
  s.region_grid.fill(1);
  s.north = 50;
  s.east = 50;
  s.depth = 100;
  s.water_depth = 1000;
  s.layer1_depth = 5000;
  s.layer2_depth = 6000;
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    s.contact_signature[i] = -1;
    s.contact_north[i] = 30;
    s.contact_east[i] = 30;
    s.contact_depth[i] = 100;
    s.contact_speed_factor[i] = 1;
  }
}

// Contact i as a contact of the given signature at (north, east, depth),
// still, heading north.
inline void placeContact(SimState& s, int i, float signature, float north, float east,
                         float depth) {
  s.contact_signature[i] = signature;
  s.contact_north[i] = north;
  s.contact_east[i] = east;
  s.contact_depth[i] = depth;
  s.contact_heading[i] = 0;
  s.contact_speed[i] = 0;
  s.contact_base_speed[i] = 0;
  s.contact_speed_factor[i] = 1;
}

}  // namespace bathysim::testing
