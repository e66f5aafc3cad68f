// A ridge between two basins in UTM metres: the starting scenario and its
// contacts, the regions it makes, the runner diving it, and the way back to
// GeoTIFF and in again, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "geodata/gdal_support.h"
#include "geodata/test_rasters.h"
#include "scenario/scenario_files.h"

namespace bathysim::testing_geodata {
namespace {

namespace fs = std::filesystem;

constexpr double kRidgeX = 500000;  // on the zone's central meridian
constexpr double kCentreY = 4000000;

// A crest at 1500 m along x = 500 km, sloping down to 4000 m basins 10 km
// either side; 100 m cells.
RasterRecipe ridge() {
  return {"GTiff", 600, 600, {kRidgeX - 30000, 100, 0, kCentreY + 30000, 0, -100}, "EPSG:32630",
          [](double x, double) { return -(1500.0 + 2500.0 * std::min(1.0, std::fabs(x - kRidgeX) / 10000.0)); }};
}

std::string line(const std::string& text, int number) {
  size_t start = 0;
  for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start + 1);
}

double traceValue(const std::string& trace, const std::string& field) {
  const size_t at = trace.find("\"" + field + "\":");
  EXPECT_NE(at, std::string::npos) << field;
  return std::atof(trace.c_str() + at + field.size() + 3);
}

// A GIS finds the middle node of an exported GeoTIFF at its centre.
void expectMiddleNodeAt(const fs::path& tiff, double lat, double lon) {
  const geodata::GdalSession session;
  geodata::DatasetPtr ds(GDALDataset::Open(tiff.c_str(), GDAL_OF_RASTER));
  ASSERT_TRUE(ds);
  EXPECT_EQ(ds->GetRasterBand(1)->GetRasterDataType(), GDT_Int16);
  EXPECT_STREQ(ds->GetRasterBand(2)->GetMetadataItem("ROLE"), "region_mask");
  double g[6];
  ASSERT_EQ(ds->GetGeoTransform(g), CE_None);
  double x = g[0] + 50.5 * g[1];
  double y = g[3] + 50.5 * g[5];
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(ds->GetSpatialRef(), &wgs84));
  ASSERT_TRUE(t && t->Transform(1, &x, &y));
  EXPECT_NEAR(x, lon, 1e-9);
  EXPECT_NEAR(y, lat, 1e-9);
}

class RidgeSea : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    raster_ = writeRaster(dir_ / "ridge.tif", ridge());
  }
  ProgramRun import(std::vector<std::string> more) {
    std::vector<std::string> args = {raster_, "--centre", "500000,4000000", "--spacing", "500", "--dir",
                                     dir_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return runImport(args);
  }
  fs::path dir_;
  std::string raster_;
};

TEST_F(RidgeSea, ScenarioWithContactsRunsInTheRunner) {
  std::ofstream(dir_ / "contacts.csv") << "# x, y, depth, kind, speed, heading\n"
                                       << "x,y,depth,kind,speed,heading\n"
                                       << "500000, 4005000, 1480, vent, 0, 0\n"
                                       << "490000, 4000000, 300, cruiser, 9, 90\n";
  const ProgramRun run = import({"--seafloor", "ridge", "--scenario", "dive", "--regions", "basins", "2000",
                                 "--contacts", (dir_ / "contacts.csv").string(), "--start", "496250,4000000",
                                 "--sea-state", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("regions: 2 basins deeper than 2000 m"), std::string::npos) << run.out;

  const std::string scenario = readFile(dir_ / "dive.sub");
  SimState s;
  parseScenario(scenario, "dive.sub", s);
  EXPECT_EQ(line(scenario, 2), " 26000 , 26000 , 815000 , 0 , 3 , 80 , 400 \r\n");
  EXPECT_EQ(s.seafloor_name, "ridge");
  // Local metres are the zone's metres over its 0.9996 scale at the centre.
  EXPECT_NEAR(s.east, 50 - 7.5 / 0.9996, 1e-3);
  EXPECT_NEAR(s.north, 50, 1e-3);
  EXPECT_EQ(s.heading, 0);
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(s.contact_signature[1], 7e-05f);
  EXPECT_NEAR(s.contact_north[1], 50 + 10 / 0.9996, 1e-3);
  EXPECT_NEAR(s.contact_east[2], 50 - 20 / 0.9996, 1e-3);
  const std::string speed_depth_heading = " 9 , 300 , 1.570796 \r\n";
  EXPECT_TRUE(line(scenario, 5).ends_with(speed_depth_heading)) << line(scenario, 5);
  EXPECT_LT(s.contact_signature[3], 0);

  SimState floor;
  parseSeafloor(readFile(dir_ / "ridge.sub"), "ridge.sub", floor);
  // The basins cannot hear each other; the crest hears both.
  const auto mask = [&](int e, int n) { return floor.region_grid[gridIndex(e, n)]; };
  EXPECT_EQ(mask(20, 50) & mask(80, 50), 0);
  EXPECT_NE(mask(50, 50) & mask(20, 50), 0);
  EXPECT_NE(mask(50, 50) & mask(80, 50), 0);

  // The runner dives it: its water depth is the grid's, interpolated.
  const fs::path trace = dir_ / "t.jsonl";
  const std::string command = std::string(BATHYSIM_RUNNER) + " --steps 1 --dir " + dir_.string() +
                              " --scenario dive --trace " + trace.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string first = readFile(trace);
  const double east = traceValue(first, "east");
  const double north = traceValue(first, "north");
  const int e = static_cast<int>(std::floor(east));
  const int n = static_cast<int>(std::floor(north));
  const double fe = east - e;
  const double fn = north - n;
  const auto g = [&](int de, int dn) { return static_cast<double>(floor.depth_grid[gridIndex(e + de, n + dn)]); };
  const double expected = (1 - fe) * (1 - fn) * g(0, 0) + (1 - fe) * fn * g(0, 1) + fe * (1 - fn) * g(1, 0) +
                          fe * fn * g(1, 1);
  EXPECT_NEAR(traceValue(first, "water_depth"), expected, 0.01);
  EXPECT_NEAR(expected, 1500 + 2500 * 0.375, 1.0);  // 3750 m from the crest
}

TEST_F(RidgeSea, DepthBandsHearOnlyTheirNeighbours) {
  const ProgramRun run = import({"--seafloor", "ridge", "--regions", "bands"});
  ASSERT_EQ(run.status, 0) << run.err;
  SimState floor;
  parseSeafloor(readFile(dir_ / "ridge.sub"), "ridge.sub", floor);
  // Crest and flanks are slope water, the basins abyss: they share a bit.
  EXPECT_EQ(floor.region_grid[gridIndex(50, 50)], 3);
  EXPECT_EQ(floor.region_grid[gridIndex(10, 50)], 6);
  EXPECT_NE(run.out.find("abyss (3000 to 6000 m): mask 6"), std::string::npos) << run.out;
}

// A box 20 km on a side in the zone's metres: the window is centred on it
// with the spacing that just holds it, the same seafloor as asked for by
// centre and that spacing.
TEST_F(RidgeSea, BoundingBoxGivesCentreAndSpacing) {
  const ProgramRun box = runImport({raster_, "--bbox", "490000,3990000,510000,4010000", "--seafloor", "box",
                                    "--dir", dir_.string()});
  ASSERT_EQ(box.status, 0) << box.err;
  SimState s;
  parseSeafloor(readFile(dir_ / "box.sub"), "box.sub", s);
  EXPECT_NEAR(s.grid_scale, 200 / 0.9996, 1e-3);
  char spacing[32];
  std::snprintf(spacing, sizeof spacing, "%.9g", s.grid_scale);
  ASSERT_EQ(runImport({raster_, "--centre", "500000,4000000", "--spacing", spacing, "--seafloor", "centred",
                       "--dir", dir_.string()})
                .status,
            0);
  EXPECT_TRUE(readFile(dir_ / "centred.sub") == readFile(dir_ / "box.sub"));
  EXPECT_EQ(runImport({raster_, "--bbox", "490000,3990000,510000,4010000", "--spacing", "5", "--seafloor", "x"})
                .status,
            2);
}

TEST_F(RidgeSea, ExportedSeafloorImportsBackByteForByte) {
  ASSERT_EQ(import({"--seafloor", "ridge", "--regions", "basins", "2000"}).status, 0);
  const std::string original = readFile(dir_ / "ridge.sub");
  struct Case {
    std::vector<std::string> centre_option;  // of the export
    const char* centre;                      // of the import, in the GeoTIFF's own units
  };
  for (const Case& c : {Case{{"--centre", "36.1,-3.0"}, "0,0"}, Case{{}, "0,0"}}) {
    SCOPED_TRACE(c.centre_option.empty() ? "plain grid" : "transverse Mercator");
    const fs::path tiff = dir_ / "ridge-export.tif";
    std::vector<std::string> args = {(dir_ / "ridge.sub").string(), tiff.string()};
    args.insert(args.end(), c.centre_option.begin(), c.centre_option.end());
    const ProgramRun out = runExport(args);
    ASSERT_EQ(out.status, 0) << out.err;
    if (!c.centre_option.empty()) expectMiddleNodeAt(tiff, 36.1, -3.0);
    const ProgramRun back = runImport({tiff.string(), "--centre", c.centre, "--spacing", "500", "--seafloor",
                                       "back", "--dir", dir_.string()});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find("regions: the raster's own region masks"), std::string::npos);
    EXPECT_TRUE(readFile(dir_ / "back.sub") == original);
  }
  // The name on the command line is the file's name, byte for byte, UTF-8
  // included.
  const fs::path accented = dir_ / "fond-\xC3\xA9.tif";
  const ProgramRun named = runExport({(dir_ / "ridge.sub").string(), accented.string()});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("wrote " + accented.string() + ":"), std::string::npos) << named.out;
  EXPECT_TRUE(fs::is_regular_file(accented));
  EXPECT_TRUE(readFile(accented) == readFile(dir_ / "ridge-export.tif"));
  EXPECT_EQ(named.err, "");
  // One item too many on a line is exported as read, and said.
  std::string shifted = original;
  shifted.insert(shifted.find('\n') + 1, "7,");
  std::ofstream(dir_ / "shifted.sub") << shifted;
  const ProgramRun warned = runExport({(dir_ / "shifted.sub").string(), (dir_ / "shifted.tif").string()});
  ASSERT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("bathysim-export: warning: " + (dir_ / "shifted.sub").string() +
                            ": 1 item more than a seafloor holds (line 2 holds 3)"),
            std::string::npos)
      << warned.err;
  const ProgramRun missing = runExport({(dir_ / "none.sub").string(), (dir_ / "none.tif").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.sub: cannot open the seafloor (no such file)"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir_ / "none.tif"));
  // A folder is no seafloor (it read as an empty file).
  const ProgramRun folder = runExport({dir_.string(), (dir_ / "none.tif").string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find(dir_.string() + ": cannot open the seafloor (is a folder)"), std::string::npos) << folder.err;
  EXPECT_FALSE(fs::exists(dir_ / "none.tif"));
}

}  // namespace
}  // namespace bathysim::testing_geodata
