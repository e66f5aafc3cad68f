// The layout of a scenario file: its 19 lines and the field behind every
// item, in file order, shared by the reader and the writer so the two can
// never disagree.
#pragma once

#include <string>

#include "state/sim_state.h"

namespace bathysim {

constexpr int kScenarioLines = 19;

// Calls visit(line, field, contact, value) for each item in file order,
// where value is the float (or, for the seafloor name, the string) field of
// `s` and contact is the contact number on lines 4..18 (0 elsewhere); calls
// line_done(line) after the last item of each line. State is SimState or
// const SimState.
template <class State, class Visit, class LineDone>
void visitScenarioItems(State& s, Visit&& visit, LineDone&& line_done) {
  visit(1, "random_seed", 0, s.random_seed);
  visit(1, "seafloor_name", 0, s.seafloor_name);
  visit(1, "north", 0, s.north);
  visit(1, "east", 0, s.east);
  visit(1, "heading", 0, s.heading);
  visit(1, "depth", 0, s.depth);
  visit(1, "speed", 0, s.speed);
  line_done(1);
  visit(2, "fore_trim", 0, s.fore_trim);
  visit(2, "aft_trim", 0, s.aft_trim);
  visit(2, "ballast_mass", 0, s.ballast_mass);
  visit(2, "spare_value", 0, s.spare_value);
  visit(2, "sea_state", 0, s.sea_state);
  visit(2, "layer1_depth", 0, s.layer1_depth);
  visit(2, "layer2_depth", 0, s.layer2_depth);
  line_done(2);
  visit(3, "left_pod_power", 0, s.left_pod_power);
  visit(3, "centre_pod_power", 0, s.centre_pod_power);
  visit(3, "right_pod_power", 0, s.right_pod_power);
  visit(3, "horizontal_speed", 0, s.horizontal_speed);
  visit(3, "vertical_speed", 0, s.vertical_speed);
  line_done(3);
  for (int i = kFirstContact; i <= kLastContact; ++i) {
    const int line = 3 + i;
    visit(line, "contact_signature", i, s.contact_signature[i]);
    visit(line, "contact_north", i, s.contact_north[i]);
    visit(line, "contact_east", i, s.contact_east[i]);
    visit(line, "contact_speed", i, s.contact_speed[i]);
    visit(line, "contact_depth", i, s.contact_depth[i]);
    visit(line, "contact_heading", i, s.contact_heading[i]);
    line_done(line);
  }
  visit(19, "met_hours", 0, s.met_hours);
  visit(19, "met_minutes", 0, s.met_minutes);
  visit(19, "met_seconds", 0, s.met_seconds);
  line_done(19);
}

}  // namespace bathysim
