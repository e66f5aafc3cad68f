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

// --- passive sonar waterfall (waterfall.cpp) ---
void markContact(Simulator& sim);
void advanceWaterfall(Simulator& sim);

// --- active sonar (active_sonar.cpp) ---
void pingContact(Simulator& sim, int i);
void showSelectedContact(Simulator& sim);

}  // namespace bathysim
