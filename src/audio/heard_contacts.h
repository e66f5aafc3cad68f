// What the vehicle hears of each contact after a step: its kind, the level
// the waterfall uses, its true bearing and its range, worked out on a copy
// of the state record exactly as the contact loop works them out.
#pragma once

#include <array>

#include "state/sim_state.h"

namespace bathysim {

enum class ContactKind { kNone, kCruiser, kWanderer, kVent, kSource, kObstacle };

// The kind the signature selects (exact single-precision comparisons).
ContactKind contactKindOf(float signature);

struct HeardContact {
  ContactKind kind = ContactKind::kNone;
  float level = -40;     // dB, as received_level
  double bearing = 0;    // degrees true, 0..360
  double range = 0;      // slant range, m
  double speed = 0;      // speed through the water, m/s
  bool detected = false; // found by the active sonar in this step
};

using HeardContacts = std::array<HeardContact, kContactSlots>;

// Fills `heard` for contacts 1..15 from `state`; `scratch` is overwritten.
void hearContacts(const SimState& state, SimState& scratch, HeardContacts& heard);

}  // namespace bathysim
