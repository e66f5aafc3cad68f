// The seafloor's nodes on the ground. The 101 x 101 nodes lie `spacing`
// metres apart on a local transverse Mercator projection (scale 1, no false
// origin) centred on the middle node, east 50, north 50, with grid north
// along the central meridian. As a raster, node (e, n) is the pixel in
// column e and row 100 - n, a square of `spacing` metres centred on the
// node, so the raster's pixel size is the node spacing.
#pragma once

#include <ogr_spatialref.h>

#include <array>

#include "state/sim_state.h"

namespace bathysim::geodata {

constexpr int kMiddleNode = (kGridSize - 1) / 2;

// The local projection at (latitude, longitude) on the datum of `datum`
// (any coordinate system; its geographic part is used), x east, y north.
OGRSpatialReference localTransverseMercator(const OGRSpatialReference& datum, double latitude,
                                            double longitude);

// The affine georeference of the node raster in local metres.
std::array<double, 6> nodeGeoTransform(double spacing);

inline int rowOfNorth(int north) { return kGridSize - 1 - north; }

// Local metres (x east, y north) of a position in grid units, and back.
inline double localX(double east, double spacing) { return (east - kMiddleNode) * spacing; }
inline double localY(double north, double spacing) { return (north - kMiddleNode) * spacing; }
inline double eastOf(double x, double spacing) { return x / spacing + kMiddleNode; }
inline double northOf(double y, double spacing) { return y / spacing + kMiddleNode; }

}  // namespace bathysim::geodata
