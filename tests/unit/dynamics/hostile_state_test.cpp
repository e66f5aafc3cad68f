// The step never traps, whatever the vehicle's state: infinities and NaNs
// propagate through the arithmetic, drawing is clipped and every computed
// index is checked before use.
#include <gtest/gtest.h>

#include <limits>

#include "dynamics/dynamics.h"
#include "dynamics/vehicle_rig.h"

namespace bathysim {
namespace {

using testing::Rig;
using testing::trimStill;

TEST(HostileState, StepsRunWithNonFiniteAndHugeValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 3e38f, -3e38f};
  for (const float v : values) {
    Rig rig;
    SimState& s = rig.s();
    trimStill(s);
    s.depth = v;
    s.speed = v;
    s.heading = v;
    s.pitch = v;
    s.path_angle = v;
    s.sea_state = v;
    s.fore_trim = v;
    s.bow_plane_angle = v;
    s.cursor_bearing = v;
    s.leak_rate[4] = v;
    s.met_seconds = v;
    for (int step = 0; step < 3; ++step) simulationStep(rig.sim);
    SUCCEED();
  }
  Rig rig;
  SimState& s = rig.s();
  trimStill(s);
  s.depth = 20000;  // deep leaks with an impact of every size
  s.vertical_speed = 3e38f;
  s.leak_rate.fill(inf);
  for (int step = 0; step < 3; ++step) simulationStep(rig.sim);
}

}  // namespace
}  // namespace bathysim
