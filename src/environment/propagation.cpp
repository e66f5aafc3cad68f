// Sound propagation between the vehicle and one contact: the region
// connection, the path geometry through the two thermal layers, the power
// the contact radiates, the intensity and level that reach the vehicle
// directly and by convergence zones, and the vehicle's own noise.
//
// Intensities are ratios to 1e-12 W/m^2, levels decibels of that ratio.
#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// Both ends of the region test must lie on the grid square 0..100.5.
bool onRegionSquare(double v) { return dabs(v - 50.25) <= 50.25; }

// A layer at depth `layer` lets through a fraction of the sound that
// grows with the path's angle to it; a path that does not cross it (or ends
// exactly on it) passes whole.
float layerTransmission(const SimState& s, double layer, double fraction) {
  if ((s.path_contact_depth - layer) * (s.path_own_depth - layer) < 0) {
    return static_cast<float>(dabs(s.elevation_angle) * fraction * s.grazing_factor / 1.57);
  }
  return 1.0f;
}

// The vehicle lies in the band of a layer when it is between the layer and
// 10 m below it.
bool inLayerBand(const SimState& s, double layer) {
  return dabs(5.0 - s.path_own_depth + layer) <= 5.0;
}

}  // namespace

void zoneFactor(Simulator& sim, int i) { zoneFactor(sim.state, i); }

void zoneFactor(SimState& s, int i) {
  s.zone_factor = 1;
  if (!(s.depth >= -5)) return;
  if (!onRegionSquare(s.contact_north[i]) || !onRegionSquare(s.contact_east[i]) ||
      !onRegionSquare(s.east) || !onRegionSquare(s.north)) {
    return;
  }
  // Nearest nodes, rounded half to even; 100.5 rounds to 100.
  const int ce = toIndex(s.contact_east[i], 0, kGridSize - 1);
  const int cn = toIndex(s.contact_north[i], 0, kGridSize - 1);
  const int ve = toIndex(s.east, 0, kGridSize - 1);
  const int vn = toIndex(s.north, 0, kGridSize - 1);
  if (ce < 0 || cn < 0 || ve < 0 || vn < 0) return;
  const int contact_regions = s.region_grid[gridIndex(ce, cn)];
  const int vehicle_regions = s.region_grid[gridIndex(ve, vn)];
  s.zone_factor = static_cast<float>(sign(contact_regions & vehicle_regions));
}

void pathGeometry(Simulator& sim) { pathGeometry(sim.state); }

void pathGeometry(SimState& s) {
  s.grazing_factor = 1;
  const double bx = s.bearing_x;
  const double by = s.bearing_y;
  const float horizontal = static_cast<float>(dsqrt(bx * bx + by * by) * s.grid_scale + 0.001);
  const double rise = static_cast<double>(s.path_contact_depth) - s.path_own_depth;
  s.slant_range = static_cast<float>(
      dsqrt(static_cast<double>(horizontal) * horizontal + rise * rise));
  s.elevation_angle = static_cast<float>(
      datan((static_cast<double>(s.path_own_depth) - s.path_contact_depth) / s.slant_range));
  if (dabs(s.elevation_angle) < 0.175) {
    s.grazing_factor = static_cast<float>(dpow(dabs(s.elevation_angle) / 0.175, 5));
  }
  s.layer1_transmission = layerTransmission(s, s.layer1_depth, 0.8);
  s.layer2_transmission = layerTransmission(s, s.layer2_depth, 0.6);
  s.path_transmission =
      static_cast<float>(static_cast<double>(s.layer1_transmission) * s.layer2_transmission);
}

void sourceAndReceivedLevel(Simulator& sim, int i) {
  SimState& s = sim.state;
  directIntensity(s, i);
  addConvergenceZonesAndNoise(sim);
  s.received_level = levelOf(s.received_intensity);
}

float heardLevel(SimState& s, int i) {
  directIntensity(s, i);
  addConvergenceZones(s);
  return levelOf(s.received_intensity);
}

float levelOf(double intensity) {
  return intensity >= 0.0001 ? static_cast<float>(4.3429 * dlog(intensity)) : -40.0f;
}

void directIntensity(SimState& s, int i) {
  const double base_speed = s.contact_base_speed[i];
  const double contact_depth = s.contact_depth[i];
  const double signature = s.contact_signature[i];

  // Fast shallow contacts cavitate: the test takes the depth's magnitude,
  // the excess the signed depth.
  s.cavitation_power = 0;
  if (base_speed > (dabs(contact_depth) + 20) / 14) {
    s.cavitation_power = static_cast<float>((base_speed - (contact_depth + 20) / 14) / 1800000);
  }
  s.fast_power_bonus = base_speed > 8.565 ? static_cast<float>(2.5e-06) : 0.0f;

  const double moving_speed = base_speed * s.contact_speed_factor[i];
  float power = static_cast<float>(
      ((signature + s.fast_power_bonus) * (moving_speed * moving_speed) + 0.15 * signature +
       s.cavitation_power) *
      s.passive_sonar_on);
  s.free_source_power = power;
  power = static_cast<float>(static_cast<double>(power) * s.path_transmission);

  // Spherical spreading; 7.958e10 is 1e12 / (4 pi).
  const double range = s.slant_range;
  s.received_intensity =
      static_cast<float>(s.zone_factor / (range * range) * 7.958e10 * power);

  s.cz_enabled = s.water_depth < 300 ? 0.0f : 1.0f;
  s.noise_speed = s.speed;
}

void addConvergenceZonesAndNoise(Simulator& sim) {
  addConvergenceZones(sim.state);
  ownNoiseLevel(sim);
}

void addConvergenceZones(SimState& s) {
  const bool band1 = inLayerBand(s, s.layer1_depth);
  const bool band2 = inLayerBand(s, s.layer2_depth);
  // Zones count with the vehicle in the band of layer 2, or in the band of
  // layer 1 with a direct path that does not cross layer 2.
  const bool skip = (!band1 && !band2) || (!band2 && s.layer2_transmission < 0.95);
  if (!skip) {
    for (const double zone : {40000.0, 80000.0, 120000.0, 160000.0}) {
      const double miss = dabs(zone - s.slant_range);
      if (miss < 1800.0 * s.cz_enabled) {
        const double spread = miss + 10000 + zone / 8;
        s.received_intensity = static_cast<float>(
            s.received_intensity +
            s.zone_factor / (spread * spread) * s.free_source_power * 7.958e10);
      }
    }
  }
}

void ownNoiseLevel(Simulator& sim) {
  SimState& s = sim.state;
  // One draw per call, whatever the zones did.
  const double r = sim.term.random01();
  s.noise_level = static_cast<float>(sim.own_noise_speed_power(1.143, dabs(s.noise_speed)) - 11 +
                                     (sim.own_noise_sea_power(1.55, s.sea_state) - 1) / 4 + r);
}

}  // namespace bathysim
