// The importer's window: the 101 x 101 nodes around a centre, located in the
// source raster by GDAL and sampled from it by GDAL's warper (bilinear, or an
// average of the cells under a node when the cells are much smaller than the
// node spacing). Longitudes wrap across 180 degrees; a raster that goes round
// the whole earth is read on both sides of its edge.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "geodata/source_raster.h"
#include "state/sim_state.h"

namespace bathysim::geodata {

struct WindowSample {
  std::array<double, kGridNodes> values{};  // NaN where the raster holds no data
  std::array<bool, kGridNodes> outside{};   // node centre beyond the raster's edge
  std::optional<std::array<double, kGridNodes>> regions;
  std::string resampling;  // "bilinear" or "average"
  double source_cell = 0;  // metres, the larger side of a source cell at the centre
};

class Window {
 public:
  // The window centred on (a, b): latitude, longitude for a geographic
  // raster, x, y in its own units otherwise. Throws GeodataError.
  Window(const SourceRaster& source, double a, double b, double spacing);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Grid position (east, north) of a point given like the centre.
  std::pair<double, double> toGrid(double a, double b) const;

  // The nodes whose centre lies beyond the raster's edge: found from the
  // raster's extent alone, before any cell is read.
  std::array<bool, kGridNodes> outsideNodes() const;
  // Whether the raster keeps no cells at all under the window (the blocks of
  // a sparse file never written) and so holds only no-data there; asked of
  // the file's layout, without reading a cell.
  bool holdsNoCells() const;
  // Non-finite cells (NaN, and +-inf too) are no-data. Reads longer than a
  // second show their progress when standard error is a terminal.
  WindowSample sample(bool with_regions) const;
  // The source cells a sample reads (of each band).
  int64_t cellsRead() const { return int64_t{crop_.columns} * crop_.rows; }

  double centreLatitude() const { return latitude_; }
  double centreLongitude() const { return longitude_; }

 private:
  struct Transforms;
  // Columns and rows of the source (seen twice side by side for a raster
  // round the earth) that the window's sampling may touch.
  struct Crop {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
  };
  int viewWidth() const { return source_.width * (whole_earth_ ? 2 : 1); }
  DatasetPtr bandView(int band, const Crop& crop) const;
  Crop windowCrop() const;
  void refusePoles(const OGRSpatialReference& local) const;
  void warp(int band, const char* resampling, double* out) const;

  const SourceRaster& source_;
  double spacing_;
  double centre_x_ = 0;  // plain grids: the centre in the raster's own units
  double centre_y_ = 0;
  double latitude_ = 0;
  double longitude_ = 0;
  bool whole_earth_ = false;
  double centre_long_ = 0;  // geographic: longitudes are taken within 180 degrees of it
  std::string source_wkt_;  // geographic: the source's system with its longitude range
  std::string local_wkt_;  // the local projection the nodes lie on ("" for a plain grid)
  std::unique_ptr<Transforms> transforms_;
  Crop crop_;
};

}  // namespace bathysim::geodata
