// Writing formula rasters with GDAL and running the programs in-process.
#include "geodata/test_rasters.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "bathysim-export/export_run.h"
#include "bathysim-import/import_run.h"
#include "geodata/gdal_support.h"

namespace bathysim::testing_geodata {

// Fills a one-band raster in memory row by row, then lets the named driver copy the finished
// raster to the path. Going through a copy means the format has to support only CreateCopy, not
// writing pixels in place.
std::string writeRaster(const std::filesystem::path& path, const RasterSpec& spec) {
  const geodata::GdalSession session;
  geodata::DatasetPtr memory = geodata::createMemoryRaster(spec.width, spec.height, 1, GDT_Float32);
  // Copied because SetGeoTransform takes a pointer to non-const doubles and spec is const.
  std::array<double, 6> g = spec.geo_transform;
  memory->SetGeoTransform(g.data());
  if (!spec.srs.empty()) {
    OGRSpatialReference srs;
    srs.SetFromUserInput(spec.srs.c_str());
    memory->SetSpatialRef(&srs);
  }
  GDALRasterBand* band = memory->GetRasterBand(1);
  if (spec.nodata) band->SetNoDataValue(*spec.nodata);
  for (const auto& [key, value] : spec.band_metadata) band->SetMetadataItem(key.c_str(), value.c_str());
  std::vector<float> row(static_cast<size_t>(spec.width));
  for (int r = 0; r < spec.height; ++r) {
    for (int c = 0; c < spec.width; ++c) {
      // The formula is sampled at pixel centres: with origin 10 and pixel width 2, column 0 gives
      // 10 + 0.5 * 2 = 11. The rotation terms g[2] and g[4] are not used, so the coordinates hold
      // for unrotated rasters.
      const double x = g[0] + (c + 0.5) * g[1];
      const double y = g[3] + (r + 0.5) * g[5];
      row[static_cast<size_t>(c)] = static_cast<float>(spec.value(x, y));
    }
    EXPECT_EQ(band->RasterIO(GF_Write, 0, r, spec.width, 1, row.data(), spec.width, 1, GDT_Float32, 0, 0),
              CE_None);
  }
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(spec.driver.c_str());
  EXPECT_NE(driver, nullptr) << spec.driver;
  // FALSE turns strict copying off, so a driver may go on when its format cannot hold everything
  // exactly.
  geodata::DatasetPtr written(
      driver->CreateCopy(path.c_str(), memory.get(), FALSE, nullptr, nullptr, nullptr));
  EXPECT_TRUE(written) << geodata::lastGdalMessage();
  return path.string();
}

ProgramRun runImport(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ProgramRun run;
  run.status = importer::runImport(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

ProgramRun runExport(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ProgramRun run;
  run.status = exporter::runExport(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The process id keeps test processes running at the same time out of each other's folders.
std::filesystem::path testRoot() {
  return std::filesystem::temp_directory_path() / ("bathysim-geodata-" + std::to_string(::getpid()));
}

// Asking for the same name again in one process wipes what the earlier call left there. A folder
// that does not exist yet is no error for remove_all.
std::filesystem::path freshDir(const std::string& name) {
  const std::filesystem::path dir = testRoot() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives the same
// empty string as an empty file.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace bathysim::testing_geodata
