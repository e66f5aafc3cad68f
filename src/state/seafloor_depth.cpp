// The seafloor depth query: bilinear interpolation of the depth grid over
// the usable nodes 2..98; 800 m anywhere else.
#include "state/seafloor_depth.h"

#include <cmath>

#include "platform/math/portable_math.h"

namespace bathysim {

void seafloorDepthAt(SimState& s) {
  const double floor_east = std::floor(static_cast<double>(s.query_east));
  const double floor_north = std::floor(static_cast<double>(s.query_north));
  const float fe = static_cast<float>(s.query_east - floor_east);
  const float fn = static_cast<float>(s.query_north - floor_north);
  s.query_frac_east = fe;
  s.query_frac_north = fn;
  s.query_east = static_cast<float>(floor_east);
  s.query_north = static_cast<float>(floor_north);
  s.query_depth = 800;
  // Written so that a NaN position also falls outside.
  if (!(std::fabs(50.0 - floor_east) <= 48.0) || !(std::fabs(50.0 - floor_north) <= 48.0)) return;
  // Whole numbers 2..98: taken as they are, without a conversion instruction
  // (under WebAssembly each is range-tested and checked).
  const int e = nearestWhole(floor_east);
  const int n = nearestWhole(floor_north);
  const double g00 = s.depth_grid[gridIndex(e, n)];
  const double g01 = s.depth_grid[gridIndex(e, n + 1)];
  const double g10 = s.depth_grid[gridIndex(e + 1, n)];
  const double g11 = s.depth_grid[gridIndex(e + 1, n + 1)];
  const double dfe = fe;
  const double dfn = fn;
  double sum = (1.0 - dfe - dfn + dfe * dfn) * g00;
  sum += (dfn - dfe * dfn) * g01;
  sum += (dfe - dfe * dfn) * g10;
  sum += dfe * dfn * g11;
  s.query_depth = static_cast<float>(sum);
}

}  // namespace bathysim
