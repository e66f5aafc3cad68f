// The simulation step: its 34 phases in their fixed order, the mission
// clock, the ping cycle, the clearing of the per-step inputs and the
// periodic redraw of the seafloor view.
#include "dynamics/dynamics.h"
#include "environment/environment.h"

#include <cmath>

namespace bathysim {

// Phases hand results on through sim.state, so their order is the data flow: forces come from the
// attitude and speed the last step left, then rates, velocities, depth, attitude and position
// follow, and contacts are tested at the new position. Vent force and heat set in phase 34 act in
// the next step.
void simulationStep(Simulator& sim) {
  advanceMissionClock(sim);       // 1
  computeDragFactor(sim);         // 2
  computeDisplacement(sim);       // 3
  computeWaves(sim);              // 4
  limitControlSurfaces(sim);      // 5
  eraseDial(sim);                 // 6
  placeDial(sim);                 // 7
  computeLift(sim);               // 8
  drawDial(sim);                  // 9
  updateRotationRates(sim);       // 10
  updateVelocities(sim);          // 11 (computes the total mass)
  updateDiveRate(sim);            // 12
  updateTrimTanks(sim);           // 13
  eraseDepthMarker(sim);          // 14
  integrateDepth(sim);            // 15
  showWaterTemperature(sim);      // 16
  driftSeaState(sim);             // 17
  showSurfaceCondition(sim);      // 18
  updateSpeedAndPath(sim);        // 19
  integrateAttitude(sim);         // 20
  startDeepLeaks(sim);            // 21
  updateLeaks(sim);               // 22
  computeTrimAngle(sim);          // 23
  integratePosition(sim);         // 24
  eraseProfile(sim);              // 25
  // Needs both integrations done, since a hard contact puts back the depth and position they
  // saved.
  checkSeafloorContact(sim);      // 26
  scanProximity(sim);             // 27
  plotTrack(sim);                 // 28
  updateElectrical(sim);          // 29
  advancePingCycle(sim);          // 30
  eraseCursorBarbs(sim);          // 31
  clearStepInputs(sim);           // 32
  refreshSeafloorViewIfDue(sim);  // 33
  contactAndSonarPhase(sim);      // 34
}

void advanceMissionClock(Simulator& sim) {
  SimState& s = sim.state;
  s.met_seconds = static_cast<float>(s.met_seconds + 0.25);
  // 59.75 still stands for one step; the next reaches 60.0 and becomes 0, giving 240 steps a
  // minute.
  if (s.met_seconds > 59.75) {
    s.met_seconds = 0;
    s.met_minutes = static_cast<float>(s.met_minutes + 1.0);
  }
  // Tested on every step, so a loaded minute count of 60 or more rolls over too.
  if (s.met_minutes >= 60) {
    s.met_minutes = 0;
    s.met_hours = static_cast<float>(s.met_hours + 1.0);
  }
}

void advancePingCycle(Simulator& sim) {
  SimState& s = sim.state;
  if (s.ping_counter == 40) s.ping_counter = 0;
  s.ping_counter = static_cast<float>(s.ping_counter + 1.0);
  // The counter runs 1..40, so an interval of 16 is due at 16 and 32, then again at 16 after the
  // wrap, 24 steps later.
  const double ratio = static_cast<double>(s.ping_counter) / s.plot_interval;
  s.ping_due = (ratio == std::floor(ratio)) ? 1.0f : 0.0f;
}

// Must fall between the motion phases that use these values and the contact phase that refills
// them; otherwise a vent left behind would keep pushing.
void clearStepInputs(Simulator& sim) {
  SimState& s = sim.state;
  s.temperature_anomaly = 0;
  s.environment_force = 0;
  s.selected_seen = 0;
  s.selected_map_y = 0;
  s.selected_map_x = 0;
  s.selected_range = 0;
  s.selected_depth = 0;
}

void refreshSeafloorViewIfDue(Simulator& sim) {
  SimState& s = sim.state;
  if (s.seafloor_view_on == 1) {
    s.view_refresh_counter = static_cast<float>(s.view_refresh_counter + 1.0);
  } else {
    // Switching the view off restarts the count, so a redraw here takes 20 unbroken steps, five
    // seconds.
    s.view_refresh_counter = 0;
  }
  if (s.view_refresh_counter == 20) {
    s.view_refresh_counter = 0;
    drawSeafloorView(sim);
  }
}

}  // namespace bathysim
