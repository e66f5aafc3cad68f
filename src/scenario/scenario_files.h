// Scenario and seafloor files: reading them at start-up and writing a
// scenario with the save command.
#pragma once

#include <string>

#include "core/simulator.h"

namespace bathysim {

// Reads scenario_name + ".sub" through the simulator's file store; throws
// RunFailure with a message naming the file, line and item on bad input.
void readScenario(Simulator& sim);
// Reads seafloor_name + ".sub" likewise.
void readSeafloor(Simulator& sim);
// The save command: asks "output file:" and writes the current state.
void saveScenario(Simulator& sim);

// The parsing and formatting behind them, usable without files.
void parseScenario(const std::string& text, const std::string& file_name, SimState& s);
void parseSeafloor(const std::string& text, const std::string& file_name, SimState& s);
std::string formatScenario(const SimState& s);
// A seafloor file from `grid_scale`, `depth_grid` and `region_grid`: the
// scale on the first line, then one "depth,region" pair per line in storage
// order, every number in the writer's number form.
std::string formatSeafloor(const SimState& s);
// One number item as the writer writes it: sign character, digits, blank.
std::string formatScenarioNumber(float v);

}  // namespace bathysim
