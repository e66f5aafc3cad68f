// A new scenario on a given seafloor: the vehicle at rest at the surface,
// bow north, with neutral trim, a chosen sea and up to 15 contacts; and the
// contact kinds by the words a user writes for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/sim_state.h"

namespace bathysim {

struct ContactKind {
  std::string_view word;
  float signature;
  std::string_view meaning;
};

// One table for every place that reads or lists the kinds.
inline constexpr ContactKind kContactKinds[] = {
    {"cruiser", 8.7e-05f, "moves, closes on what it hears or flees it"},
    {"wanderer", 8.8e-05f, "moves, turns now and then, reacts to the vehicle"},
    {"vent", 7e-05f, "hydrothermal vent: warm water and an upward flow within 100 m"},
    {"beacon", 2e-04f, "moored sound source"},
    {"lander", 3e-04f, "sound source resting on the floor"},
    {"ship", 1e-03f, "loud stationary source (a research ship)"},
    {"obstacle", -1.0f, "silent and unseen by the sonars: a wreck or a rock"},
};

std::optional<float> contactSignature(std::string_view word);

struct StartingContact {
  float signature = 0;
  float north = 0;     // grid units
  float east = 0;      // grid units
  float speed = 0;     // m/s
  float depth = 0;     // m
  float heading = 0;   // radians
};

struct StartingSea {
  float sea_state = 2;
  float layer1_depth = 80;
  float layer2_depth = 400;
};

// Contacts not given are silent obstacles far outside the sea, where
// nothing ever meets them.
constexpr float kUnusedContactPosition = -10000;

// The scenario items of a new start at (north, east) in grid units. At most
// 15 contacts.
SimState startingScenario(const std::string& seafloor_name, float north, float east,
                          const StartingSea& sea, const std::vector<StartingContact>& contacts);

}  // namespace bathysim
