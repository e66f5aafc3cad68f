// bathysim-import on rasters made from formulas: node depths against the
// formula, across the 180th meridian and near the pole, in every format and
// frame a survey comes in; the errors that leave no file behind; filling,
// clipping, regions, the starting scenario and its contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "geodata/gdal_support.h"
#include "geodata/node_grid.h"
#include "geodata/test_rasters.h"
#include "scenario/scenario_files.h"

namespace bathysim::testing_geodata {
namespace {

namespace fs = std::filesystem;
using Formula = std::function<double(double x, double y)>;

SimState readSeafloorFile(const fs::path& path) {
  SimState s;
  parseSeafloor(readFile(path), path.string(), s);
  return s;
}

// The formula at every node, the node placed on the ground independently of
// the importer: local metres of a transverse Mercator at the centre, then
// into the raster's own coordinates.
std::array<double, kGridNodes> formulaAtNodes(const std::string& srs_text, double lat, double lon,
                                              double spacing, const Formula& f) {
  const geodata::GdalSession session;
  OGRSpatialReference source;
  source.SetFromUserInput(srs_text.c_str());
  source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  OGRSpatialReference local = geodata::localTransverseMercator(source, lat, lon);
  std::unique_ptr<OGRCoordinateTransformation> to_source(OGRCreateCoordinateTransformation(&local, &source));
  std::array<double, kGridNodes> expected{};
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      double x = (e - 50) * spacing;
      double y = (n - 50) * spacing;
      EXPECT_TRUE(to_source->Transform(1, &x, &y));
      if (source.IsGeographic() && x < -180) x += 360;
      expected[gridIndex(e, n)] = f(x, y);
    }
  }
  return expected;
}

// A seamount 3000 m high on a 4000 m plain, round in metres on the ground:
// degrees of latitude and longitude in metres on the WGS 84 ellipsoid at its
// top.
Formula seamount(double lat0, double lon0) {
  const double a = 6378137.0;
  const double e2 = 0.00669437999014;
  const double s = std::sin(lat0 * M_PI / 180.0);
  const double w = 1 - e2 * s * s;
  const double per_lon = M_PI / 180.0 * a * std::cos(lat0 * M_PI / 180.0) / std::sqrt(w);
  const double per_lat = M_PI / 180.0 * a * (1 - e2) / (w * std::sqrt(w));
  return [=](double lon, double lat) {
    const double dx = (lon - lon0) * per_lon;
    const double dy = (lat - lat0) * per_lat;
    return -4000.0 + 3000.0 * std::exp(-(dx * dx + dy * dy) / (2 * 12000.0 * 12000.0));
  };
}

struct FormulaCase {
  const char* name;
  const char* file;
  RasterRecipe recipe;
  double a, b;  // --centre
  double spacing;
  const char* resampling;
  double tolerance;  // metres
  bool positive_down = false;  // the values are depths
  std::vector<std::string> extra = {};
};

// Bilinear sampling errs by up to an eighth of the squared cell size times
// the curvature (about 12 m on the narrow trench, 4 m on the seamounts);
// planes and the gentle seam sea come back within rounding.
std::vector<FormulaCase> formulaCases() {
  const Formula slope = [](double x, double) { return -1000.0 - 0.05 * (x - 500000.0); };
  const Formula seam_sea = [](double lon, double lat) {
    return -4000.0 - 2000.0 * std::sin(lon * M_PI / 180.0) - 10.0 * lat;
  };
  const Formula trench = [](double lon, double) {
    const double d = (lon - 142.6) * 109000.0;
    return 6000.0 + 5000.0 * std::exp(-d * d / (2 * 8000.0 * 8000.0));
  };
  return {
      // Geographic GeoTIFF, 0.01 degree cells (about 1.1 km).
      {"seamount_geotiff", "r.tif",
       {"GTiff", 200, 200, {-30.5, 0.01, 0, 31, 0, -0.01}, "EPSG:4326", seamount(30, -29.5)},
       30, -29.5, 500, "bilinear", 6},
      // The same seamount at 75 degrees north, where a degree of longitude
      // is a quarter of a degree of latitude.
      {"seamount_high_latitude", "r.tif",
       {"GTiff", 200, 100, {9, 0.02, 0, 75.5, 0, -0.01}, "EPSG:4326", seamount(75, 11)},
       75, 11, 500, "bilinear", 6},
      // A trench in a GEBCO-like NetCDF grid, depths positive down by the
      // file's own metadata.
      {"trench_netcdf", "r.nc",
       {"netCDF", 120, 120, {142, 0.01, 0, 11.9, 0, -0.01}, "EPSG:4326", trench, std::nullopt,
        {{"positive", "down"}}},
       11.3, 142.6, 400, "bilinear", 14, true},
      // A slope of known gradient (1 in 20 down to the east) in UTM metres:
      // an ESRI ASCII grid of 100 m cells, averaged under 500 m nodes.
      {"slope_esri_ascii", "r.asc",
       {"AAIGrid", 800, 800, {460000, 100, 0, 4030000, 0, -100}, "EPSG:32630", slope},
       500000, 3990000, 500, "average", 1},
      // The slope as XYZ depths with no coordinate system: a plain grid.
      {"slope_xyz_depths", "r.xyz",
       {"XYZ", 140, 140, {465000, 500, 0, 4025000, 0, -500}, "",
        [slope](double x, double y) { return -slope(x, y); }},
       500000, 3990000, 500, "bilinear", 1, true, {"--depths-positive"}},
      // A global grid of quarter-degree cells, the window across 180 degrees.
      {"seam_global", "r.tif",
       {"GTiff", 1440, 720, {-180, 0.25, 0, 90, 0, -0.25}, "EPSG:4326", seam_sea},
       10, 179.9, 1000, "bilinear", 1.5},
      // A regional grid stored from 178 to 182 degrees east, the centre
      // given west of the meridian.
      {"seam_regional", "r.tif",
       {"GTiff", 40, 40, {178, 0.1, 0, -38, 0, -0.1}, "EPSG:4326", seam_sea},
       -40, -179.7, 500, "bilinear", 1.5},
  };
}

// The centre's latitude and longitude for a raster in `srs` coordinates.
std::pair<double, double> onEarth(const std::string& srs_text, double a, double b) {
  const geodata::GdalSession session;
  OGRSpatialReference srs;
  srs.SetFromUserInput(srs_text.c_str());
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (srs.IsGeographic()) return {a, b};
  OGRSpatialReference geo;
  geo.CopyGeogCSFrom(&srs);
  geo.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&srs, &geo));
  EXPECT_TRUE(t->Transform(1, &a, &b));
  return {b, a};
}

TEST(Import, NodeDepthsFollowTheFormula) {
  for (const FormulaCase& c : formulaCases()) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshDir(c.name);
    std::vector<std::string> args = {writeRaster(dir / c.file, c.recipe), "--centre",
                                     std::to_string(c.a) + "," + std::to_string(c.b), "--spacing",
                                     std::to_string(c.spacing), "--seafloor", "sea", "--dir", dir.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ProgramRun run = runImport(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("resampling: ") + c.resampling), std::string::npos) << run.out;
    const SimState s = readSeafloorFile(dir / "sea.sub");
    EXPECT_EQ(s.grid_scale, static_cast<float>(c.spacing));

    std::array<double, kGridNodes> expected{};
    if (c.recipe.srs.empty()) {
      for (int i = 0; i < kGridNodes; ++i) {
        expected[i] = c.recipe.value(c.a + (i % kGridSize - 50) * c.spacing, c.b + (i / kGridSize - 50) * c.spacing);
      }
    } else {
      const auto [lat, lon] = onEarth(c.recipe.srs, c.a, c.b);
      expected = formulaAtNodes(c.recipe.srs, lat, lon, c.spacing, c.recipe.value);
    }
    double worst = 0;
    for (int i = 0; i < kGridNodes; ++i) {
      const double want = c.positive_down ? expected[i] : -expected[i];
      worst = std::max(worst, std::fabs(s.depth_grid[i] - want));
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

// Metres on the ground, whatever the latitude: the high-latitude seamount is
// as wide east-west as north-south, and its top lies at the centre node.
TEST(Import, DistancesAreMetresAtHighLatitude) {
  const FormulaCase c = formulaCases()[1];
  const fs::path dir = freshDir("round");
  ASSERT_EQ(runImport({writeRaster(dir / c.file, c.recipe), "--centre", "75,11", "--spacing", "500",
                       "--seafloor", "sea", "--dir", dir.string()})
                .status,
            0);
  const SimState s = readSeafloorFile(dir / "sea.sub");
  EXPECT_NEAR(s.depth_grid[gridIndex(50, 50)], 1000, 5);
  for (int k : {10, 20, 30}) {
    EXPECT_NEAR(s.depth_grid[gridIndex(50 + k, 50)], s.depth_grid[gridIndex(50, 50 + k)], 4) << k;
    EXPECT_NEAR(s.depth_grid[gridIndex(50 - k, 50)], s.depth_grid[gridIndex(50, 50 - k)], 4) << k;
  }
}

}  // namespace
}  // namespace bathysim::testing_geodata
