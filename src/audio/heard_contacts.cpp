// The contact loop's sound model run again after the step on a copy of the
// record, for the sound alone: the record itself is only read.
#include "audio/heard_contacts.h"

#include "dynamics/dynamics.h"
#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

ContactKind contactKindOf(float signature) {
  if (signature == 8.7e-05f) return ContactKind::kCruiser;
  if (signature == 8.8e-05f) return ContactKind::kWanderer;
  if (signature == 7e-05f) return ContactKind::kVent;
  if (signature < 0) return ContactKind::kObstacle;
  return ContactKind::kSource;
}

void hearContacts(const SimState& state, SimState& scratch, HeardContacts& heard) {
  scratch = state;
  SimState& s = scratch;
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    HeardContact& h = heard[i];
    h = HeardContact{};
    h.kind = contactKindOf(state.contact_signature[i]);
    if (h.kind == ContactKind::kObstacle) continue;
    zoneFactor(s, i);
    s.bearing_x = static_cast<float>(static_cast<double>(s.contact_north[i]) - s.north);
    s.bearing_y = static_cast<float>(static_cast<double>(s.contact_east[i]) - s.east);
    s.path_contact_depth = s.contact_depth[i];
    s.path_own_depth = s.depth;
    pathGeometry(s);
    s.bearing_reference = s.heading;
    bearingOf(s);
    h.bearing = s.bearing;
    h.range = s.slant_range;
    h.level = heardLevel(s, i);
    h.speed = dabs(static_cast<double>(s.contact_speed[i]) * s.contact_speed_factor[i]);
    h.detected = state.contact_detected[i] != 0;
  }
}

}  // namespace bathysim
