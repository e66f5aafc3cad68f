// The environment and the sensors: the seafloor view, the contacts and the
// second half of the step, the sound propagation model, the passive
// waterfall and the active sonar. One library with dynamics; they use the
// panel, state and platform layers, never the commands.
#pragma once

#include "state/seafloor_depth.h"
#include "state/simulator.h"

namespace bathysim {

// --- seafloor view (seafloor_view.cpp) ---
void drawSeafloorView(Simulator& sim);
struct ViewPoint {
  float x = 0;
  float y = 0;
};
// Diagonal one a-b, diagonal two c-d: may the quad be flood-filled?
bool quadIsFillable(ViewPoint a, ViewPoint b, ViewPoint c, ViewPoint d);

// --- contacts and the second half of the step (contacts.cpp) ---
void contactAndSonarPhase(Simulator& sim);
void applyVentEffects(Simulator& sim);

// --- sound propagation (propagation.cpp), for contact i ---
void zoneFactor(Simulator& sim, int i);
void pathGeometry(Simulator& sim);
void sourceAndReceivedLevel(Simulator& sim, int i);
void addConvergenceZonesAndNoise(Simulator& sim);
// The parts of the model that draw no random number, on the record alone:
// the loop's calls above are made of them, and the sound works them out
// again on a copy of the record after the step.
void zoneFactor(SimState& s, int i);
void pathGeometry(SimState& s);
// Steps 1 to 7 of the source and level computation: the intensity of the
// direct path in received_intensity.
void directIntensity(SimState& s, int i);
void addConvergenceZones(SimState& s);
// The vehicle's own noise level (one random draw).
void ownNoiseLevel(Simulator& sim);
// The level in decibels of an intensity, -40 below 0.0001.
float levelOf(double intensity);
// The level of contact i as sourceAndReceivedLevel leaves it, without the
// own noise and its draw.
float heardLevel(SimState& s, int i);

// --- passive sonar waterfall (waterfall.cpp) ---
void markContact(Simulator& sim);
void advanceWaterfall(Simulator& sim);

// --- active sonar (active_sonar.cpp) ---
void pingContact(Simulator& sim, int i);
void showSelectedContact(Simulator& sim);

}  // namespace bathysim
