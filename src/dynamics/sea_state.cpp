// Sea state and water temperature: the temperature at the vehicle's depth
// between the two thermal layers (W-TEMP), the slow random drift of the
// surface condition, and the surface condition as the vehicle senses it
// (SURF. CON.), noisier the deeper it is.
#include "dynamics/dynamics.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {
inline float f32(double x) { return static_cast<float>(x); }
}  // namespace

void showWaterTemperature(Simulator& sim) {
  SimState& s = sim.state;
  // 10 degrees above both layers, 0 below both; exactly at a layer its
  // term counts nothing.
  s.water_temperature = f32(sign(static_cast<double>(s.layer1_depth) - s.depth) * 2 + 5 +
                            sign(static_cast<double>(s.layer2_depth) - s.depth) * 3);
  sim.term.setColor(15);
  sim.term.locate(12, 65);
  sim.term.printUsing("###", static_cast<double>(s.water_temperature) + s.temperature_anomaly);
}

void driftSeaState(Simulator& sim) {
  SimState& s = sim.state;
  // A rare attempt to change by one, the more likely the rougher the sea;
  // at 0 and at 12 half the attempts change nothing.
  const float p = f32(dpow(0.99995f, s.sea_state + 1.0));
  const float r = sim.term.random01();
  if (r > p) {
    const float r2 = sim.term.random01();
    if (r2 < 0.5) {
      s.sea_state = f32(s.sea_state - sign(s.sea_state));
    } else {
      s.sea_state = f32(s.sea_state - sign(s.sea_state - 12.0));
    }
  }
}

void showSurfaceCondition(Simulator& sim) {
  SimState& s = sim.state;
  sim.term.locate(11, 66);
  sim.term.printUsing("##.#", (sim.term.random01() - 0.5) * s.depth / 50 + s.sea_state);
}

}  // namespace bathysim
