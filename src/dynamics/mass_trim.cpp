// Mass, buoyancy and trim: the displaced water, the total mass, the trim
// pumps with their tank limits and the neutral-fill readouts beside the
// tanks, and the trim angle set by the centre of gravity.
#include "dynamics/dynamics.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

inline float f32(double x) { return static_cast<float>(x); }

constexpr double kFullDisplacement = 6273000;  // g of water, hull submerged
constexpr double kTankHalf = 45000;            // g, half of a full trim tank

// One trim tank: the pump moves 10, 100 or 1000 g per step, a tank pumped
// past empty or full is set to the limit and its pump stops, and the
// neutral fill is printed beside it in the colour that compares the two.
void runTrimTank(Simulator& sim, int tank, float& content, int16_t& pump) {
  SimState& s = sim.state;
  content = f32(content - sign(pump) * dpow(10, dabs(pump)));
  if (dabs(content - kTankHalf) > kTankHalf) {
    content = f32(sign(content - kTankHalf) * kTankHalf + kTankHalf);
    pump = 0;
  }
  sim.term.setColor(s.auto_trim == 1 ? 10 : 15);
  if (content > s.neutral_trim) {
    sim.term.setColor(12);
  } else if (content < s.neutral_trim) {
    sim.term.setColor(14);
  }
  sim.term.locate(3 + tank, 32);
  sim.term.printUsing("####.#", s.neutral_trim / 100.0);
}

}  // namespace

void computeDisplacement(Simulator& sim) {
  SimState& s = sim.state;
  // Each metre out of the water takes away 570843 g of displaced water.
  if (s.depth < 0) {
    s.displacement = f32(kFullDisplacement + 570843 * static_cast<double>(s.depth));
  } else {
    s.displacement = f32(kFullDisplacement);
  }
  // A pitched hull whose top breaks the surface loses up to half more.
  float loss = 0;
  if (s.hull_top_depth < 0) {
    loss = f32(s.hull_top_depth * dabs(dsin(s.pitch)) * 3136500 / 0.5);
    if (loss < -3136500) loss = -3136500;
  }
  s.displacement = f32(static_cast<double>(s.displacement) + loss);
  if (s.displacement < 0) s.displacement = 0;
}

void computeTotalMass(Simulator& sim) {
  SimState& s = sim.state;
  s.total_mass = f32(s.weight_count * 2000.0 + s.hull_mass + s.ballast_mass + s.aft_trim +
                     s.fore_trim + s.leak_water_total);
}

void updateTrimTanks(Simulator& sim) {
  SimState& s = sim.state;
  s.ballast_mass = 815000;
  // The fill of both tanks at which the vehicle would weigh nothing in the water.
  s.neutral_trim = f32((static_cast<double>(s.displacement) - s.total_mass + s.aft_trim +
                        s.fore_trim) /
                       2);
  if (dabs(s.neutral_trim) > 90000) s.neutral_trim = f32(sign(s.neutral_trim) * 90000);
  runTrimTank(sim, 1, s.fore_trim, s.fore_pump);
  runTrimTank(sim, 2, s.aft_trim, s.aft_pump);
}

void computeTrimAngle(Simulator& sim) {
  SimState& s = sim.state;
  // Positions along the hull: fore tank 20, centre of buoyancy 50, aft tank
  // 80; the rest of the vehicle counts as 6273 kg at 50.
  s.leak_water_total = 0;
  s.centre_of_gravity = s.fore_trim * 0.02 + 313650 + s.aft_trim * 0.08;
  for (int k = 1; k <= 8; ++k) {
    s.centre_of_gravity =
        s.centre_of_gravity + static_cast<double>(s.leak_water[k]) * s.leak_arm[k] / 1000;
    s.leak_water_total = f32(static_cast<double>(s.leak_water_total) + s.leak_water[k]);
  }
  s.centre_of_gravity =
      s.centre_of_gravity /
      ((static_cast<double>(s.aft_trim) + s.fore_trim + s.leak_water_total) / 1000 + 6273);
  s.trim_angle = f32(datan((s.centre_of_gravity - 50) / 0.3));
}

}  // namespace bathysim
