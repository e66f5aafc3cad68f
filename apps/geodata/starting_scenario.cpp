// A new scenario at rest on the surface, bow north.
#include "geodata/starting_scenario.h"

#include <stdexcept>

namespace bathysim {

namespace {

constexpr float kNeutralTrim = 26000;  // grams in each tank: level when submerged
constexpr float kBallast = 815000;
constexpr float kSeed = 1957;

}  // namespace

// The word must match exactly, case included. An unknown word gives an empty optional and not a
// special number, because -1 is the real signature of an obstacle.
std::optional<float> contactSignature(std::string_view word) {
  for (const ContactKind& kind : kContactKinds) {
    if (kind.word == word) return kind.signature;
  }
  return std::nullopt;
}

SimState startingScenario(const std::string& seafloor_name, float north, float east,
                          const StartingSea& sea, const std::vector<StartingContact>& contacts) {
  // Checked before anything is filled in, since the loop below stops at the last slot and would
  // drop further contacts without a word.
  if (contacts.size() > static_cast<size_t>(kLastContact - kFirstContact + 1)) {
    throw std::invalid_argument("a scenario holds at most 15 contacts");
  }
  SimState s;
  s.random_seed = kSeed;
  s.seafloor_name = seafloor_name;
  s.north = north;
  s.east = east;
  s.fore_trim = kNeutralTrim;
  s.aft_trim = kNeutralTrim;
  s.ballast_mass = kBallast;
  s.sea_state = sea.sea_state;
  s.layer1_depth = sea.layer1_depth;
  s.layer2_depth = sea.layer2_depth;
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    const size_t k = static_cast<size_t>(i - kFirstContact);
    // Each slot is written, used or not. With two contacts given, the first two slots take them in
    // order and the rest get this silent placeholder at -10000, -10000.
    StartingContact c{-1.0f, kUnusedContactPosition, kUnusedContactPosition, 0, 0, 0};
    if (k < contacts.size()) c = contacts[k];
    s.contact_signature[i] = c.signature;
    s.contact_north[i] = c.north;
    s.contact_east[i] = c.east;
    s.contact_speed[i] = c.speed;
    s.contact_depth[i] = c.depth;
    s.contact_heading[i] = c.heading;
  }
  return s;
}

}  // namespace bathysim
