// Reading the scenario file and the seafloor file it names, and writing a
// scenario back as text.
#include "scenario/scenario_files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/device_failure.h"
#include "platform/files/file_names.h"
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

// The items on each line of a scenario file, from its layout.
int scenarioLineItems(int line) {
  static const auto kItems = [] {
    std::array<int, kScenarioLines + 1> items{};
    const SimState none;
    visitScenarioItems(none, [&](int on_line, std::string_view, int, const auto&) { ++items[on_line]; },
                       [](int) {});
    return items;
  }();
  return line >= 1 && line <= kScenarioLines ? kItems[line] : 0;
}

// A seafloor file: grid_scale on line 1, then one pair a line, node by node.
int seafloorLineItems(int line) {
  if (line == 1) return 1;
  return line >= 2 && line <= kGridNodes + 1 ? 2 : 0;
}

}  // namespace

std::string parseScenario(const std::string& text, const std::string& file_name, SimState& s) {
  ItemReader reader(text, file_name, scenarioLineItems);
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
  return reader.layoutWarning("a scenario");
}

std::string parseSeafloor(const std::string& text, const std::string& file_name, SimState& s) {
  ItemReader reader(text, file_name, seafloorLineItems);
  s.grid_scale = reader.readPositiveFloat("grid_scale");
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      s.depth_grid[gridIndex(e, n)] = reader.readGridValue("depth", e, n);
      s.region_grid[gridIndex(e, n)] = reader.readGridValue("region mask", e, n);
    }
  }
  return reader.layoutWarning("a seafloor");
}

namespace {

template <typename Parse>
bool parses(const std::string& text, Parse parse) {
  auto scratch = std::make_unique<SimState>();
  try {
    parse(text, "", *scratch);
    return true;
  } catch (const RunFailure&) {
    return false;
  }
}

// A seafloor, or one whose spacing alone cannot be used (0, negative, too
// small for a float): the rest of it is a seafloor's.
bool isSeafloorShaped(const std::string& text) {
  if (isSeafloorText(text)) return true;
  const size_t first_line_end = text.find_first_of("\r\n");
  return first_line_end != std::string::npos && isSeafloorText("1" + text.substr(first_line_end));
}

bool isScenarioText(const std::string& text) {
  return !isSeafloorShaped(text) && parses(text, parseScenario);
}

std::string nameList(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

bool isSeafloorText(const std::string& text) { return parses(text, parseSeafloor); }

std::string seafloorNameProblem(const std::string& name) {
  // Said as "the seafloor name NAME is ...", the name itself shown.
  if (!fileNameProblem(name).empty() || !fileNameProblem(name + ".sub").empty()) return "not a plain file name";
  if (name.find('"') != std::string::npos) return "a name holding a double quote";
  return "";
}

std::string subFileProblem(const std::string& text, const std::string& file_name) {
  auto scratch = std::make_unique<SimState>();
  try {
    if (isSeafloorText(text)) {
      parseSeafloor(text, file_name, *scratch);
    } else {
      parseScenario(text, file_name, *scratch);
    }
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "";
}

std::vector<std::string> scenariosFound(const FileStore& files) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const fs::path& dir : files.folders()) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& path = it->path();
      if (path.extension() != ".sub") continue;
      const std::optional<std::string> name = typedFileName(path.stem().string());
      if (!name || !fileNameProblem(*name).empty() || name->size() > 8) continue;
      if (std::find(names.begin(), names.end(), *name) != names.end()) continue;
      // The file the name finds first is the one the prompt would open.
      try {
        if (isScenarioText(files.readWhole(*name + ".sub", kScenarioInput))) names.push_back(*name);
      } catch (const RunFailure&) {
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void readScenario(Simulator& sim) {
  const std::string file_name = sim.state.scenario_name + ".sub";
  if (fileNameProblem(file_name).empty() && !sim.files.find(file_name)) {
    throw RunFailure("cannot find " + diskFileName(file_name) + " (looked in " + sim.files.folderList() +
                     "); scenarios found: " + nameList(scenariosFound(sim.files)));
  }
  const std::string text = sim.files.readWhole(file_name, kScenarioInput);
  if (isSeafloorShaped(text)) {
    throw RunFailure(diskFileName(file_name) + " is a seafloor, not a scenario; scenarios found: " +
                     nameList(scenariosFound(sim.files)));
  }
  warn(sim, parseScenario(text, file_name, sim.state));
}

void readSeafloor(Simulator& sim) {
  const SimState& s = sim.state;
  const std::string file_name = s.seafloor_name + ".sub";
  const std::string asked_by = diskFileName(s.scenario_name + ".sub");
  const std::string problem = seafloorNameProblem(s.seafloor_name);
  if (!problem.empty()) {
    throw RunFailure(asked_by + ": the seafloor name " + diskFileName(s.seafloor_name) + " is " + problem);
  }
  if (!sim.files.find(file_name)) {
    throw RunFailure(asked_by + " asks for the seafloor " + diskFileName(file_name) +
                     ", which is not there (looked in " + sim.files.folderList() + ")");
  }
  const std::string text = sim.files.readWhole(file_name, kSeafloorInput);
  // Read once, into a scratch record: a text that is no seafloor is named
  // as a scenario when it reads as one, and leaves the record as it was.
  auto read = std::make_unique<SimState>();
  std::string warning;
  try {
    warning = parseSeafloor(text, file_name, *read);
  } catch (const RunFailure&) {
    if (!isScenarioText(text)) throw;
    const std::string named = diskFileName(file_name);
    throw RunFailure(named + " is a scenario; " + (named == asked_by ? "its" : "the") + " seafloor" +
                     (named == asked_by ? "" : " of " + asked_by) + " must be a seafloor file");
  }
  sim.state.grid_scale = read->grid_scale;
  sim.state.depth_grid = read->depth_grid;
  sim.state.region_grid = read->region_grid;
  warn(sim, warning);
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
