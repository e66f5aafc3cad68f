// The mesh of the seafloor view: the screen points of 21 x 21 seafloor
// points ahead of the vehicle, node (a across, b ahead), a = 10 straight
// ahead and a < 10 to starboard, b = 0 the nearest row.
#pragma once

#include "environment/environment.h"
#include "state/sim_state.h"

namespace bathysim {

constexpr int kViewMeshNodes = 21;

struct ViewMesh {
  ViewPoint node[kViewMeshNodes][kViewMeshNodes];  // [a][b]
};

// Projects the mesh from the view's own position and heading (view_east,
// view_north, view_heading) and its scale, at the sonar power p: one depth
// query per node.
void projectViewMesh(SimState& s, double p, ViewMesh& view_mesh);

}  // namespace bathysim
