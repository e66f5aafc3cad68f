// The active sonar's ping, a short tone burst at the start of every ping
// step while the sonar is on, and an echo from each contact it detects,
// delayed by the two-way travel time at 1500 m/s and fainter with range.
// An echo that would come after the step ends is heard at its end instead,
// so that no echo outlives its ping step.
#pragma once

#include <span>

#include "audio/heard_contacts.h"
#include "state/sim_state.h"

namespace bathysim {

inline constexpr double kPingFrequency = 3000;  // Hz
inline constexpr int kPingSamples = 480;        // 30 ms

// The first sample of the echo of a contact `range` metres away.
int echoDelaySamples(double range);

class ActiveVoices {
 public:
  void add(const SimState& state, const HeardContacts& heard, std::span<double> mix);
};

}  // namespace bathysim
