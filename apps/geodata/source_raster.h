// A bathymetry raster as the importer sees it: the band of heights or
// depths, an optional band of region masks, what its metadata says about
// the sign of the values, and the kind of coordinates it is laid out in.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geodata/gdal_support.h"

namespace bathysim::geodata {

enum class Frame {
  geographic,  // longitude, latitude in degrees
  projected,   // x, y of a map projection
  plain,       // a metric grid tied to no place on earth
};

// Band metadata items that mark the bands of an exported seafloor.
inline constexpr const char* kRoleItem = "ROLE";
inline constexpr const char* kDepthRole = "depth";
inline constexpr const char* kRegionRole = "region_mask";
inline constexpr const char* kPositiveItem = "POSITIVE";

struct SourceRaster {
  DatasetPtr dataset;
  std::string name;
  int width = 0;
  int height = 0;
  std::array<double, 6> geo_transform{};
  Frame frame = Frame::plain;
  OGRSpatialReference srs;  // x = longitude or easting; empty for a plain grid
  int depth_band = 1;
  int region_band = 0;             // 0: none
  bool metadata_says_depth = false;  // values positive down by the file's own word
  std::vector<std::string> notes;    // what was assumed, for the user
};

// Opens `path` with GDAL. A NetCDF file of several variables opens the one
// holding elevations or depths. Throws GeodataError when GDAL cannot open it
// or it has no georeference.
SourceRaster openSourceRaster(const std::string& path);

}  // namespace bathysim::geodata
