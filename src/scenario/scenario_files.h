// Scenario and seafloor files: reading them at start-up, and the text of
// a scenario and a seafloor as the save command and the importer write it.
// The scenario layer uses the state and platform layers alone.
#pragma once

#include <string>
#include <vector>

#include "state/simulator.h"

namespace bathysim {

// Reads scenario_name + ".sub" through the simulator's file store; throws
// RunFailure with a message naming the file, line and item on bad input, or
// saying that the file is a seafloor and which scenarios there are.
void readScenario(Simulator& sim);
// Reads seafloor_name + ".sub" likewise; a missing seafloor, or a scenario
// named as one, names the scenario that asked for it.
void readSeafloor(Simulator& sim);
// The scenarios the prompt can open (typed names, sorted): the .sub files
// of the file store's folders that hold a scenario, not a seafloor.
std::vector<std::string> scenariosFound(const FileStore& files);

// Whether a .sub file's text is a seafloor, by the rule start-up goes by:
// a text that reads as a seafloor is one; any other is read as a scenario.
bool isSeafloorText(const std::string& text);
// Reads `text` as the file it is by that rule; "" or why it cannot be read
// (naming `file_name`, the line and the item), as start-up would say it.
std::string subFileProblem(const std::string& text, const std::string& file_name);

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
