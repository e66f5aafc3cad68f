// The simulation step and the vehicle phases: motion, mass and trim, seafloor
// contact and leaks, electrical system, sea state and water temperature,
// proximity sonar, attitude dial and map track.
//
// Every routine reads and writes the state record in place and draws on the
// Terminal; simulationStep runs them in their fixed order. Dynamics and
// environment form one library (the step calls the contact phase, which
// reads the vehicle's bearings); they use the panel, state and platform
// layers, never the commands.
#pragma once

#include "state/simulator.h"

namespace bathysim {

// --- the step and its own phases (step_sequence.cpp) ---
void simulationStep(Simulator& sim);
void advanceMissionClock(Simulator& sim);
void advancePingCycle(Simulator& sim);
void clearStepInputs(Simulator& sim);
void refreshSeafloorViewIfDue(Simulator& sim);

// --- vehicle motion (motion.cpp) ---
void computeDragFactor(Simulator& sim);
void computeWaves(Simulator& sim);
void limitControlSurfaces(Simulator& sim);
void computeLift(Simulator& sim);
void updateRotationRates(Simulator& sim);
void updateVelocities(Simulator& sim);
void integrateDepth(Simulator& sim);
void updateSpeedAndPath(Simulator& sim);
void integrateAttitude(Simulator& sim);
void integratePosition(Simulator& sim);
// Bearing of (bearing_x, bearing_y) in degrees, then relativeBearing.
void bearingOf(SimState& s);
void relativeBearing(SimState& s);

// --- mass, buoyancy and trim (mass_trim.cpp) ---
void computeDisplacement(Simulator& sim);
void computeTotalMass(Simulator& sim);
void updateTrimTanks(Simulator& sim);
void computeTrimAngle(Simulator& sim);

// --- seafloor contact and leaks (seafloor_contact.cpp) ---
void updateDiveRate(Simulator& sim);
void startDeepLeaks(Simulator& sim);
void updateLeaks(Simulator& sim);
void checkSeafloorContact(Simulator& sim);

// --- electrical system (electrical.cpp) ---
void updateElectrical(Simulator& sim);

// --- sea state and water temperature (sea_state.cpp) ---
void showWaterTemperature(Simulator& sim);
void driftSeaState(Simulator& sim);
void showSurfaceCondition(Simulator& sim);

// --- proximity sonar and depth profile (proximity.cpp) ---
void eraseDepthMarker(Simulator& sim);
void eraseProfile(Simulator& sim);
void scanProximity(Simulator& sim);

// --- attitude dial, heading marker and map track (dial.cpp) ---
void eraseDial(Simulator& sim);
void placeDial(Simulator& sim);
void drawDial(Simulator& sim);
void plotTrack(Simulator& sim);
// The heading in whole degrees as the heading tape marks it, 0..360.
float headingMark(double heading);
void eraseCursorBarbs(Simulator& sim);

}  // namespace bathysim
