// The C API's scenarios (bathysim.h, "scenarios"): the item table from the
// scenario file's layout, reading and writing through the scenario layer,
// and the private file a simulator made from a scenario reads.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "api/api_status.h"
#include "api/scenario_api.h"
#include "platform/device_failure.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_store.h"
#include "scenario/scenario_files.h"
#include "scenario/scenario_layout.h"

namespace fs = std::filesystem;
using bathysim::api::fail;
using bathysim::api::ok;

namespace {

// One row of the item table: the description that C callers get by address, and where its value
// lies in a SimState. Rows are neither moved nor changed once items() has returned, so those
// addresses hold for the life of the program.
struct Item {
  bathysim_scenario_item described;
  size_t offset;  // of the value in the state record
};

template <typename T>
size_t offsetIn(const bathysim::SimState& s, const T& member) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&s));
}

// Built on the first call by letting visitScenarioItems walk a record that serves only for
// measuring offsets. An item's number is its place in that walk, so a change in the order of the
// visit renumbers the items.
const std::vector<Item>& items() {
  static const std::vector<Item> table = [] {
    static const bathysim::SimState s{};
    static std::vector<std::string> names;  // owns the names the items point to
    // The rows keep c_str() pointers into this vector, and growing it would move short strings,
    // whose characters lie inside the string object. The reservation keeps them in place as long
    // as the visit yields at most 200 items.
    names.reserve(200);
    std::vector<Item> made;
    bathysim::visitScenarioItems(
        s,
        [&](int line, std::string_view name, int contact, const auto& value) {
          // Only strings are told apart; whatever else the visit yields is labelled a 32-bit
          // float, and floatIn() relies on that.
          const bool text = std::is_same_v<std::decay_t<decltype(value)>, std::string>;
          names.emplace_back(name);
          made.push_back({{names.back().c_str(), line, contact, text ? BATHYSIM_STRING : BATHYSIM_FLOAT32},
                          offsetIn(s, value)});
        },
        [](int) {});
    return made;
  }();
  return table;
}

// Valid numbers run from 0 to the item count less one. The failure is recorded here with its text,
// so a caller that gets null only has to return the status code.
const Item* itemAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= items().size()) {
    fail(BATHYSIM_ERROR_FIELD, "no scenario item number " + std::to_string(index));
    return nullptr;
  }
  return &items()[static_cast<size_t>(index)];
}

// An offset measured on the static record fits any SimState, since the layout belongs to the type.
// Use this only for rows marked BATHYSIM_FLOAT32: on a string row it would take the string
// object's own bytes for a number.
float* floatIn(bathysim::SimState& s, const Item& item) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(&s) + item.offset);
}

template <typename Body>
bathysim_status guarded(Body body) {
  return bathysim::api::guarded(BATHYSIM_ERROR_SCENARIO, body);
}

// A scenario from a file's text, by the rule start-up goes by.
bathysim_status fromText(const std::string& text, const std::string& file_name, bathysim_scenario** out) {
  // Both kinds of file carry the .sub ending, so the text has to decide which one this is.
  if (bathysim::isSeafloorText(text)) {
    return fail(BATHYSIM_ERROR_SCENARIO, file_name + ": is a seafloor, not a scenario");
  }
  // Held by a unique_ptr until parsing is over: if parseScenario throws, the half-read scenario is
  // freed and *out keeps the null that the callers stored.
  auto scenario = std::make_unique<bathysim_scenario>();
  scenario->warning = bathysim::parseScenario(text, file_name, scenario->state);
  *out = scenario.release();
  return ok();
}

}  // namespace

namespace bathysim::api {

ScenarioFile::ScenarioFile(const bathysim_scenario& scenario, const std::string& name) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "bathysim-scenario-XXXXXX").string();
  // mkdtemp replaces the X's in place and creates the folder, so two scenarios of the same name
  // get different paths.
  if (ec || mkdtemp(pattern.data()) == nullptr) {
    throw RunFailure("cannot make a folder for the scenario in the temporary folder");
  }
  folder_ = pattern;
  path_ = folder_ / (name + ".sub");
  const std::string problem = writeFileAtomically(path_, formatScenario(scenario.state));
  if (!problem.empty()) {
    // A constructor that throws gets no destructor call, so the folder made above has to be
    // removed here.
    fs::remove_all(folder_, ec);
    throw RunFailure(path_.string() + ": cannot write the scenario (" + problem + ")");
  }
}

ScenarioFile::~ScenarioFile() {
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing, which a
  // destructor must not do.
  fs::remove_all(folder_, ec);
}

}  // namespace bathysim::api

extern "C" {

int bathysim_scenario_item_count(void) { return static_cast<int>(items().size()); }

const bathysim_scenario_item* bathysim_scenario_item_at(int index) {
  const Item* item = itemAt(index);
  return item != nullptr ? &item->described : nullptr;
}

// Name and contact must both match; the scan goes in table order and gives the first hit. The
// result is the number that the get and set calls take, or -1, which they refuse, when nothing
// matches.
int bathysim_scenario_item_index(const char* name, int contact) {
  if (name == nullptr) {
    fail(BATHYSIM_ERROR_ARGUMENT, "no item name (NULL)");
    return -1;
  }
  for (size_t i = 0; i < items().size(); ++i) {
    const bathysim_scenario_item& item = items()[i].described;
    if (std::strcmp(item.name, name) == 0 && item.contact == contact) return static_cast<int>(i);
  }
  fail(BATHYSIM_ERROR_FIELD, std::string("no scenario item ") + name +
                                 (contact != 0 ? " of contact " + std::to_string(contact) : std::string()));
  return -1;
}

bathysim_status bathysim_scenario_create(bathysim_scenario** scenario) {
  if (scenario == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no place for the scenario (NULL)");
  *scenario = nullptr;
  return guarded([&] {
    *scenario = new bathysim_scenario();
    return ok();
  });
}

bathysim_status bathysim_scenario_read(const char* path, bathysim_scenario** scenario) {
  if (scenario == nullptr || path == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no path or place (NULL)");
  *scenario = nullptr;
  return guarded([&] {
    std::string reason;
    const std::optional<std::string> text = bathysim::readFileContent(path, &reason);
    if (!text) return fail(BATHYSIM_ERROR_FILE, std::string(path) + ": cannot read the scenario (" + reason + ")");
    return fromText(*text, fs::path(path).filename().string(), scenario);
  });
}

bathysim_status bathysim_scenario_load(const char* data_dir, const char* name, bathysim_scenario** scenario) {
  if (scenario == nullptr || name == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no name or place (NULL)");
  *scenario = nullptr;
  return guarded([&] {
    // A null and an empty folder are treated alike and give the current directory. An empty name
    // gives setup.sub, while a null name has been refused above.
    const fs::path dir = data_dir != nullptr && *data_dir != '\0' ? data_dir : ".";
    const bathysim::FileStore files(dir, bathysim::api::shippedDataDirs());
    const std::string file_name = std::string(*name != '\0' ? name : "setup") + ".sub";
    return fromText(files.readWhole(file_name), file_name, scenario);
  });
}

void bathysim_scenario_destroy(bathysim_scenario* scenario) { delete scenario; }

const char* bathysim_scenario_warning(const bathysim_scenario* scenario) {
  return scenario != nullptr ? scenario->warning.c_str() : "";
}

bathysim_status bathysim_scenario_get(const bathysim_scenario* scenario, int item, float* value) {
  if (scenario == nullptr || value == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no scenario or place (NULL)");
  const Item* found = itemAt(item);
  if (found == nullptr) return BATHYSIM_ERROR_FIELD;
  if (found->described.type != BATHYSIM_FLOAT32) {
    return fail(BATHYSIM_ERROR_FIELD, std::string(found->described.name) + " is a name, not a number");
  }
  *value = *floatIn(const_cast<bathysim::SimState&>(scenario->state), *found);
  return ok();
}

bathysim_status bathysim_scenario_set(bathysim_scenario* scenario, int item, float value) {
  if (scenario == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no scenario (NULL)");
  const Item* found = itemAt(item);
  if (found == nullptr) return BATHYSIM_ERROR_FIELD;
  if (found->described.type != BATHYSIM_FLOAT32) {
    return fail(BATHYSIM_ERROR_FIELD, std::string(found->described.name) + " is a name, not a number");
  }
  // NaN and the infinities are refused before the write, so a failed call leaves the item as it
  // was.
  if (!std::isfinite(value)) {
    return fail(BATHYSIM_ERROR_ARGUMENT, std::string(found->described.name) + ": not a finite number");
  }
  *floatIn(scenario->state, *found) = value;
  return ok();
}

const char* bathysim_scenario_seafloor(const bathysim_scenario* scenario) {
  return scenario != nullptr ? scenario->state.seafloor_name.c_str() : "";
}

bathysim_status bathysim_scenario_set_seafloor(bathysim_scenario* scenario, const char* name) {
  if (scenario == nullptr || name == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no scenario or name (NULL)");
  return guarded([&] {
    // Checked before the assignment, so a refused name leaves the old one in the scenario.
    const std::string problem = bathysim::seafloorNameProblem(name);
    if (!problem.empty()) return fail(BATHYSIM_ERROR_ARGUMENT, std::string(name) + ": " + problem);
    scenario->state.seafloor_name = name;
    return ok();
  });
}

// The text is kept in the scenario, so the returned pointer holds until the next call for the same
// scenario or its destruction. Setting an item later does not alter text already returned; it
// takes another call to see the change.
const char* bathysim_scenario_text(bathysim_scenario* scenario) {
  if (scenario == nullptr) {
    fail(BATHYSIM_ERROR_ARGUMENT, "no scenario (NULL)");
    return nullptr;
  }
  try {
    scenario->text = bathysim::formatScenario(scenario->state);
  } catch (...) {
    fail(BATHYSIM_ERROR_RUN, "out of memory");
    return nullptr;
  }
  ok();
  return scenario->text.c_str();
}

bathysim_status bathysim_scenario_write(const bathysim_scenario* scenario, const char* path) {
  if (scenario == nullptr || path == nullptr) return fail(BATHYSIM_ERROR_ARGUMENT, "no scenario or path (NULL)");
  return guarded([&] {
    const std::string problem = bathysim::writeFileAtomically(path, bathysim::formatScenario(scenario->state));
    if (!problem.empty()) return fail(BATHYSIM_ERROR_FILE, std::string(path) + ": cannot write (" + problem + ")");
    return ok();
  });
}

}  // extern "C"
