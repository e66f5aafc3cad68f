// Reading the scenario file and the seafloor file it names, and writing a
// scenario back as text.
#include "scenario/scenario_files.h"

#include <string_view>
#include <type_traits>

#include "scenario/item_reader.h"
#include "scenario/scenario_layout.h"

namespace bathysim {

namespace {

std::string itemLabel(std::string_view field, int contact) {
  std::string label(field);
  if (contact > 0) label += " of contact " + std::to_string(contact);
  return label;
}

// A name read between quotes and holding a comma or leading blanks would
// not come back as it stands, so it is written between quotes again.
std::string nameItem(const std::string& name) {
  const bool needs_quotes =
      name.find(',') != std::string::npos || (!name.empty() && (name[0] == ' ' || name[0] == '\t'));
  return needs_quotes ? "\"" + name + "\"" : name;
}

}  // namespace

void parseScenario(const std::string& text, const std::string& file_name, SimState& s) {
  ItemReader reader(text, file_name);
  visitScenarioItems(
      s,
      [&](int, std::string_view field, int contact, auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          value = reader.readName(itemLabel(field, contact));
        } else {
          value = reader.readFloat(itemLabel(field, contact));
        }
      },
      [&](int line) {
        // A contact starts at the speed it was given, at the full factor.
        const int contact = line - 3;
        if (contact >= kFirstContact && contact <= kLastContact) {
          s.contact_base_speed[contact] = s.contact_speed[contact];
          s.contact_speed_factor[contact] = 1;
        }
      });
}

void parseSeafloor(const std::string& text, const std::string& file_name, SimState& s) {
  ItemReader reader(text, file_name);
  s.grid_scale = reader.readPositiveFloat("grid_scale");
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      const std::string node = " at east " + std::to_string(e) + ", north " + std::to_string(n);
      s.depth_grid[gridIndex(e, n)] = reader.readGridValue("depth" + node);
      s.region_grid[gridIndex(e, n)] = reader.readGridValue("region mask" + node);
    }
  }
}

void readScenario(Simulator& sim) {
  const std::string file_name = sim.state.scenario_name + ".sub";
  parseScenario(sim.files.readWhole(file_name), file_name, sim.state);
}

void readSeafloor(Simulator& sim) {
  const std::string file_name = sim.state.seafloor_name + ".sub";
  parseSeafloor(sim.files.readWhole(file_name), file_name, sim.state);
}

std::string formatScenario(const SimState& s) {
  std::string out;
  bool first_on_line = true;
  visitScenarioItems(
      s,
      [&](int, std::string_view, int, const auto& value) {
        if (!first_on_line) out += ',';
        first_on_line = false;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          out += nameItem(value);
        } else {
          out += formatScenarioNumber(value);
        }
      },
      [&](int) {
        out += "\r\n";
        first_on_line = true;
      });
  return out;
}

}  // namespace bathysim
