// Writing formula rasters with GDAL and running the programs in-process.
#include "geodata/test_rasters.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <unistd.h>

#include <sstream>

#include "bathysim-export/export_run.h"
#include "bathysim-import/import_run.h"
#include "geodata/gdal_support.h"
#include "platform/files/file_store.h"

namespace bathysim::testing_geodata {

// The cells are first filled in a one-band Float32 dataset in memory, then CreateCopy writes the
// file. That way formats that GDAL can only write as a copy, such as AAIGrid, take the same path
// as GTiff. A failed write is recorded as a test failure, and the path is returned all the same.
std::string writeRaster(const std::filesystem::path& path, const RasterRecipe& recipe) {
  const geodata::GdalSession session;
  geodata::DatasetPtr memory = geodata::createMemoryRaster(recipe.width, recipe.height, 1, GDT_Float32);
  std::array<double, 6> g = recipe.geo_transform;
  memory->SetGeoTransform(g.data());
  if (!recipe.srs.empty()) {
    OGRSpatialReference srs;
    srs.SetFromUserInput(recipe.srs.c_str());
    memory->SetSpatialRef(&srs);
  }
  GDALRasterBand* band = memory->GetRasterBand(1);
  if (recipe.nodata) band->SetNoDataValue(*recipe.nodata);
  for (const auto& [key, value] : recipe.band_metadata) band->SetMetadataItem(key.c_str(), value.c_str());
  std::vector<float> row(static_cast<size_t>(recipe.width));
  for (int r = 0; r < recipe.height; ++r) {
    for (int c = 0; c < recipe.width; ++c) {
      // The formula is evaluated at cell centres, hence the half cell: with g[0] = 10 and g[1] =
      // 0.5, column 0 lies at x = 10.25. The rotation terms g[2] and g[4] are not used, so a
      // recipe's grid must run along the axes.
      const double x = g[0] + (c + 0.5) * g[1];
      const double y = g[3] + (r + 0.5) * g[5];
      row[static_cast<size_t>(c)] = static_cast<float>(recipe.value(x, y));
    }
    EXPECT_EQ(band->RasterIO(GF_Write, 0, r, recipe.width, 1, row.data(), recipe.width, 1, GDT_Float32, 0, 0),
              CE_None);
  }
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(recipe.driver.c_str());
  EXPECT_NE(driver, nullptr) << recipe.driver;
  // GTiff creation options, ended by the null pointer GDAL looks for; they are passed only for a
  // sparse recipe.
  const char* sparse[] = {"SPARSE_OK=TRUE", "TILED=YES", nullptr};
  // FALSE asks for a copy that is not strict, so a format that cannot hold everything in the
  // memory dataset may still be written.
  geodata::DatasetPtr written(driver->CreateCopy(path.c_str(), memory.get(), FALSE,
                                                 recipe.sparse ? const_cast<char**>(sparse) : nullptr, nullptr,
                                                 nullptr));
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

std::filesystem::path testRoot() {
  // The process id keeps test programs running at the same time apart, while each call within one
  // process gives the same folder.
  return std::filesystem::temp_directory_path() / ("bathysim-geodata-" + std::to_string(::getpid()));
}

std::filesystem::path freshDir(const std::string& name) {
  const std::filesystem::path dir = testRoot() / name;
  // A second call with the same name deletes what the first one's user wrote there, so tests need
  // names of their own.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string readFile(const std::filesystem::path& path) {
  // A file that yields no content reads as "", just as an empty one does.
  return readFileContent(path).value_or("");
}

}  // namespace bathysim::testing_geodata
