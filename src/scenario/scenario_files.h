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
// saying that the file is a seafloor and which scenarios there are. Items
// left over, or lines out of shape, are told to the simulator's warnings.
void readScenario(Simulator& sim);
// Reads seafloor_name + ".sub" likewise; a missing seafloor, or a scenario
// named as one, names the scenario that asked for it.
void readSeafloor(Simulator& sim);
// Why `name` cannot be the seafloor a scenario names ("" when it can): the
// program's rule for file names (platform/files/file_names.h), and a name
// item that reads back as it is written (no double quote). Start-up and the
// importer both go by it.
std::string seafloorNameProblem(const std::string& name);
// The scenarios the prompt can open (typed names, sorted): the .sub files
// of the file store's folders that hold a scenario, not a seafloor.
std::vector<std::string> scenariosFound(const FileStore& files);

// Whether a .sub file's text is a seafloor, by the rule start-up goes by:
// a text that reads as a seafloor is one; any other is read as a scenario.
bool isSeafloorText(const std::string& text);
// Reads `text` as the file it is by that rule; "" or why it cannot be read
// (naming `file_name`, the line and the item), as start-up would say it.
std::string subFileProblem(const std::string& text, const std::string& file_name);

// The parsing and formatting behind them, usable without files. Each
// returns "" or the warning about items left over after the last one or
// the first line out of shape ("ocean.sub: 1 item more than a seafloor
// holds (line 2 holds 3); the rest is ignored"); the values are read as
// one stream of items all the same.
std::string parseScenario(const std::string& text, const std::string& file_name, SimState& s);
std::string parseSeafloor(const std::string& text, const std::string& file_name, SimState& s);
std::string formatScenario(const SimState& s);
// A seafloor file from `grid_scale`, `depth_grid` and `region_grid`: the
// scale on the first line, then one "depth,region" pair per line in storage
// order, every number in the writer's number form.
std::string formatSeafloor(const SimState& s);
// One number item as the writer writes it: sign character, digits, blank.
std::string formatScenarioNumber(float v);

}  // namespace bathysim
