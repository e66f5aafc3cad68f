// Region masks from depths: one region, depth bands, or deep basins.
#include "geodata/acoustic_regions.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace bathysim {

namespace {

// Builds the region mask of each grid node in one of three ways, together with the lines that tell
// the user what was made. One way gives all nodes the same bit and one picks a fixed mask by
// depth. The third flood-fills the deep water into basins, gives the largest a bit each, then
// fills in the other nodes from the basins around them. None leaves a mask of 0, which would share
// no bit even with itself.
std::string plural(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Matches the whole mask, not a shared bit: a node with mask 3 is not counted for mask 1.
int countMask(const RegionGrid& masks, int16_t mask) {
  return static_cast<int>(std::count(masks.begin(), masks.end(), mask));
}

// Labels the 4-connected components of `deep` (true nodes), returning the
// label of every node (-1 for shallow ones) and the size of each component.
std::vector<int> labelComponents(const std::array<bool, kGridNodes>& deep, std::vector<int>& sizes) {
  std::vector<int> label(kGridNodes, -1);
  // A stack of its own instead of recursion, since one basin can cover the whole grid.
  std::vector<int> stack;
  for (int start = 0; start < kGridNodes; ++start) {
    if (!deep[start] || label[start] >= 0) continue;
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    // Labelled when pushed, not when popped, so a node enters the stack once and is counted once.
    label[start] = id;
    stack.push_back(start);
    while (!stack.empty()) {
      const int node = stack.back();
      stack.pop_back();
      ++sizes[id];
      // Must stay the inverse of gridIndex, as must the same split in deepBasins.
      const int e = node % kGridSize;
      const int n = node / kGridSize;
      const int neighbours[4][2] = {{e + 1, n}, {e - 1, n}, {e, n + 1}, {e, n - 1}};
      for (const auto& [ne, nn] : neighbours) {
        // Without this check a step off the east edge would land on the next row.
        if (ne < 0 || ne >= kGridSize || nn < 0 || nn >= kGridSize) continue;
        const int next = gridIndex(ne, nn);
        if (deep[next] && label[next] < 0) {
          label[next] = id;
          stack.push_back(next);
        }
      }
    }
  }
  return label;
}

}  // namespace

RegionReport singleRegion() {
  RegionReport report;
  report.masks.fill(1);
  report.lines.push_back("regions: one region, bit 1, all " + std::to_string(kGridNodes) + " nodes");
  return report;
}

RegionReport depthBands(const DepthGrid& depths) {
  // Bits 1, 2 and 4 lie between shelf and slope, slope and abyss, abyss and
  // hadal water.
  struct Band {
    const char* name;
    int deeper_than;
    int16_t mask;
  };
  // Limits must rise, because the last band that matches wins: a depth of 3500 passes the first
  // three and ends with mask 6. The lowest int lets land match the shelf, so no node is left out.
  // Shelf 1 and slope 3 share bit 1, while shelf 1 and abyss 6 share nothing.
  constexpr Band kBands[] = {{"shelf (above 200 m, land included)", std::numeric_limits<int>::min(), 1},
                             {"slope (200 to 3000 m)", kShelfEdge, 1 | 2},
                             {"abyss (3000 to 6000 m)", kSlopeFoot, 2 | 4},
                             {"hadal (below 6000 m)", kHadalTop, 4}};
  RegionReport report;
  for (int i = 0; i < kGridNodes; ++i) {
    for (const Band& band : kBands) {
      if (depths[i] >= band.deeper_than) report.masks[i] = band.mask;
    }
  }
  report.lines.push_back("regions: depth bands, neighbouring bands sharing a bit");
  for (const Band& band : kBands) {
    report.lines.push_back("  " + std::string(band.name) + ": mask " + std::to_string(band.mask) +
                           ", " + plural(countMask(report.masks, band.mask), "node"));
  }
  return report;
}

RegionReport deepBasins(const DepthGrid& depths, int threshold) {
  RegionReport report;
  std::array<bool, kGridNodes> deep{};
  // A node exactly at the threshold counts as shallow.
  for (int i = 0; i < kGridNodes; ++i) deep[i] = depths[i] > threshold;
  std::vector<int> sizes;
  const std::vector<int> label = labelComponents(deep, sizes);
  // The search for the nearest basin further down needs at least one to find.
  if (sizes.empty()) {
    report.masks.fill(1);
    report.lines.push_back("regions: no water deeper than " + std::to_string(threshold) +
                           " m, so one region, bit 1, all " + std::to_string(kGridNodes) + " nodes");
    return report;
  }

  // Bits go to the largest basins first; equal sizes keep the order in
  // which the basins were found (south-west first).
  std::vector<int> order(sizes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sizes 5, 9, 5 give the order 1, 0, 2, so basin 1 gets mask 1, basin 0 mask 2 and basin 2 mask
  // 4.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });
  std::vector<int16_t> basin_mask(sizes.size(), 0);
  const int kept = std::min(static_cast<int>(sizes.size()), kMaxRegionBits);
  // The last rank, 14, gives 16384; one more would not fit the signed 16 bits. Basins past it keep
  // 0.
  for (int rank = 0; rank < kept; ++rank) basin_mask[order[rank]] = static_cast<int16_t>(1 << rank);

  std::vector<int> own(kGridNodes, 0);  // a deep node's own basin bit, 0 for the rest
  for (int i = 0; i < kGridNodes; ++i) {
    // Nodes of a basin without a bit get 0 too, and from here on are handled as shallow.
    if (label[i] >= 0) own[i] = basin_mask[label[i]];
  }
  int bordering = 0;
  int nearest_only = 0;
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      const int i = gridIndex(e, n);
      if (own[i] != 0) {
        report.masks[i] = static_cast<int16_t>(own[i]);
        continue;
      }
      int mask = 0;
      for (int dn = -1; dn <= 1; ++dn) {
        for (int de = -1; de <= 1; ++de) {
          const int ne = e + de;
          const int nn = n + dn;
          // Reads own, not report.masks, so that bits already given to shallow nodes do not spread
          // from one to the next.
          if (ne >= 0 && ne < kGridSize && nn >= 0 && nn < kGridSize) mask |= own[gridIndex(ne, nn)];
        }
      }
      if (mask != 0) {
        ++bordering;
      } else {
        // Ground away from every basin hears the basins nearest to it.
        ++nearest_only;
        // Squared distances in whole grid steps make ties exact: masks 1 and 2 both at distance 4
        // give 3, and a closer node replaces what was gathered. The whole grid is scanned for each
        // such node.
        int best = std::numeric_limits<int>::max();
        for (int j = 0; j < kGridNodes; ++j) {
          if (own[j] == 0) continue;
          const int de = j % kGridSize - e;
          const int dn = j / kGridSize - n;
          const int d2 = de * de + dn * dn;
          if (d2 < best) {
            best = d2;
            mask = own[j];
          } else if (d2 == best) {
            mask |= own[j];
          }
        }
      }
      report.masks[i] = static_cast<int16_t>(mask);
    }
  }

  report.lines.push_back("regions: " + plural(static_cast<int>(sizes.size()), "basin") +
                         " deeper than " + std::to_string(threshold) + " m");
  for (int rank = 0; rank < kept; ++rank) {
    report.lines.push_back("  bit " + std::to_string(rank + 1) + " (mask " + std::to_string(1 << rank) +
                           "): " + plural(sizes[order[rank]], "node"));
  }
  if (static_cast<int>(sizes.size()) > kept) {
    int small = 0;
    for (size_t rank = kept; rank < order.size(); ++rank) small += sizes[order[rank]];
    report.lines.push_back("  " + plural(static_cast<int>(sizes.size()) - kept, "smaller basin") + " (" +
                           plural(small, "node") + ") taken as shallow ground");
  }
  // These two counts include the nodes of the smaller basins reported just above.
  report.lines.push_back("  shallower ground: " + plural(bordering, "node") +
                         " on the edge of a basin, " + plural(nearest_only, "node") +
                         " hearing the nearest basin");
  return report;
}

}  // namespace bathysim
