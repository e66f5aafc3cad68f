// Writing a seafloor file: grid_scale, then the 10201 depth and region pairs
// with the north index as the outer loop, in the number form of a saved
// scenario, so that the reader takes back exactly the values written.
#include "scenario/scenario_files.h"

namespace bathysim {

std::string formatSeafloor(const SimState& s) {
  std::string out = formatScenarioNumber(s.grid_scale) + "\r\n";
  out.reserve(out.size() + static_cast<size_t>(kGridNodes) * 16);
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      out += formatScenarioNumber(s.depth_grid[gridIndex(e, n)]);
      out += ',';
      out += formatScenarioNumber(s.region_grid[gridIndex(e, n)]);
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace bathysim
