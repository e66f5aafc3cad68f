// Scenario and seafloor files.
// (placeholder bodies until this part is built)
#include "scenario/scenario_files.h"

namespace bathysim {
void readScenario(Simulator& sim) { (void)sim; }
void readSeafloor(Simulator& sim) { (void)sim; }
void saveScenario(Simulator& sim) { (void)sim; }
void parseScenario(const std::string& text, const std::string& file_name, SimState& s) { (void)text; (void)file_name; (void)s; }
void parseSeafloor(const std::string& text, const std::string& file_name, SimState& s) { (void)text; (void)file_name; (void)s; }
std::string formatScenario(const SimState& s) { (void)s; return {}; }
std::string formatScenarioNumber(float v) { (void)v; return {}; }

}  // namespace bathysim
