// Acoustic regions of a seafloor made from its depths: the region mask of
// every node, where two nodes hear each other when their masks share a bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/sim_state.h"

namespace bathysim {

using DepthGrid = std::array<int16_t, kGridNodes>;
using RegionGrid = std::array<int16_t, kGridNodes>;

// A region mask has room for 15 bits: a 16-bit signed field whose sign bit
// is left alone.
constexpr int kMaxRegionBits = 15;

// Depth limits of the bands: shelf, slope, abyss and hadal water.
constexpr int kShelfEdge = 200;
constexpr int kSlopeFoot = 3000;
constexpr int kHadalTop = 6000;

struct RegionReport {
  RegionGrid masks{};
  // One line per region bit or band made, for the user.
  std::vector<std::string> lines;
};

// Every node hears every node.
RegionReport singleRegion();

// Shelf (land and water shallower than 200 m), slope (to 3000 m), abyss (to
// 6000 m) and hadal (deeper): one bit between each two neighbouring bands,
// so a band hears itself and the bands next to it and nothing further.
RegionReport depthBands(const DepthGrid& depths);

// The water deeper than `threshold` split into basins, connected through
// the four neighbours of each node, one bit each, largest first, at most 15
// (smaller ones beyond are treated as shallow ground). A node at or above the
// threshold belongs to every basin among its eight neighbours, or, bordering
// none, to the basins nearest it. With no water deeper than the threshold
// every node shares one region.
RegionReport deepBasins(const DepthGrid& depths, int threshold);

}  // namespace bathysim
