// The local projection and georeference of the seafloor's node raster.
#include "geodata/node_grid.h"

#include "geodata/gdal_support.h"

namespace bathysim::geodata {

// The fallback means the result has a datum even when the source names none, and the projection's
// origin falls on the given point, so the middle node has coordinates 0, 0.
OGRSpatialReference localTransverseMercator(const OGRSpatialReference& datum, double latitude,
                                            double longitude) {
  OGRSpatialReference local;
  if (datum.IsEmpty() || local.CopyGeogCSFrom(&datum) != OGRERR_NONE) {
    local.SetWellKnownGeogCS("WGS84");
  }
  local.SetProjCS("local transverse Mercator");
  local.SetTM(latitude, longitude, 1.0, 0.0, 0.0);
  local.SetLinearUnits(SRS_UL_METER, 1.0);
  return traditionalOrder(local);
}

std::array<double, 6> nodeGeoTransform(double spacing) {
  // The raster's edge lies half a cell outside the outermost nodes: 100 m spacing gives 5050 m.
  const double half_width = (kMiddleNode + 0.5) * spacing;
  return {-half_width, spacing, 0.0, half_width, 0.0, -spacing};
}

}  // namespace bathysim::geodata
