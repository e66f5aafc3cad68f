// Small rasters written through GDAL from formulas, for the import tests,
// and the programs run in-process.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bathysim::testing_geodata {

struct RasterRecipe {
  std::string driver = "GTiff";  // GTiff, netCDF, AAIGrid, XYZ
  int width = 0;
  int height = 0;
  std::array<double, 6> geo_transform{};
  std::string srs;  // anything GDAL's SetFromUserInput takes ("EPSG:4326"); "" for none
  // Height (or depth) at a cell centre given in the raster's coordinates.
  std::function<double(double x, double y)> value;
  std::optional<double> nodata = std::nullopt;
  std::vector<std::pair<std::string, std::string>> band_metadata = {};
  bool sparse = false;  // GTiff: blocks holding only no-data are left unwritten
};

// Writes the raster to `path` and returns the path.
std::string writeRaster(const std::filesystem::path& path, const RasterRecipe& recipe);

struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};
ProgramRun runImport(const std::vector<std::string>& args);
ProgramRun runExport(const std::vector<std::string>& args);

// The folder of this test program's files, and a fresh empty folder in it.
std::filesystem::path testRoot();
std::filesystem::path freshDir(const std::string& name);

std::string readFile(const std::filesystem::path& path);

}  // namespace bathysim::testing_geodata
