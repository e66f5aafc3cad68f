// The command line of bathysim-import: the options as given, checked for
// form only (what they name is checked by the import itself).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geodata/starting_scenario.h"

namespace bathysim::importer {

extern const char* const kUsage;
// Metres between nodes when neither --spacing nor --bbox is given.
constexpr double kDefaultSpacing = 500;

struct Options {
  std::string raster;
  std::optional<std::pair<double, double>> centre;
  std::optional<double> spacing;
  std::optional<std::array<double, 4>> bbox;
  std::string seafloor;
  std::string scenario;
  std::string regions = "";  // "" = the raster's own region band, else one region
  int basin_depth = 0;
  bool depths_positive = false;
  bool fill_nodata = false;
  std::string contacts;
  std::string dir = ".";
  std::optional<std::pair<double, double>> start;
  StartingSea sea;
};

// Throws geodata::UsageError for a missing, unknown or malformed option.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace bathysim::importer
