// A scenario held by the C API (bathysim_scenario_*): the items of one
// scenario file in a state record, read and written by the program's own
// scenario reader and writer; and the private file through which a
// simulator made from one reads it at start-up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bathysim/bathysim.h"
#include "state/sim_state.h"

struct bathysim_scenario {
  bathysim::SimState state;  // the scenario's items; every other field 0
  std::string warning;       // what reading it warned of
  std::string text;          // bathysim_scenario_text's last answer
};

namespace bathysim::api {

// The folders of the shipped files next to the library, in look-up order.
std::vector<std::filesystem::path> shippedDataDirs();

// The scenario written, as the save writes it, into a folder of its own
// under the temporary folder; removed with the object.
class ScenarioFile {
 public:
  // Throws RunFailure when it cannot be written.
  ScenarioFile(const bathysim_scenario& scenario, const std::string& name);
  ~ScenarioFile();
  ScenarioFile(const ScenarioFile&) = delete;
  ScenarioFile& operator=(const ScenarioFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace bathysim::api
