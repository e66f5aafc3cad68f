// What bathysim-import refuses, and that a refusal leaves no file behind;
// no-data filled on request, depths clipped to 16 bits with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "geodata/test_rasters.h"
#include "scenario/scenario_files.h"

namespace bathysim::testing_geodata {
namespace {

namespace fs = std::filesystem;

// 0.01 degree cells from 10 to 12 east, 40 to 42 north: 3000 m of water
// with a patch of no-data cells 5 km east of 11 east, 41 north and a hole 40
// km deep 5 km west of it, both some 4 km across.
RasterRecipe patchySea() {
  return {"GTiff", 200, 200, {10, 0.01, 0, 42, 0, -0.01}, "EPSG:4326",
          [](double lon, double lat) {
            if (std::fabs(lon - 11.06) < 0.02 && std::fabs(lat - 41) < 0.02) return -9999.0;
            if (std::fabs(lon - 10.94) < 0.02 && std::fabs(lat - 41) < 0.02) return -40000.0;
            return -3000.0;
          },
          -9999.0};
}

// patchySea() with the no-data patch written as +inf and -inf cells.
RasterRecipe infiniteSea() {
  RasterRecipe recipe = patchySea();
  recipe.value = [](double lon, double lat) {
    if (std::fabs(lon - 11.06) < 0.02 && std::fabs(lat - 41) < 0.02) {
      return (lat < 41 ? 1 : -1) * std::numeric_limits<double>::infinity();
    }
    return -3000.0;
  };
  recipe.nodata = std::nullopt;
  return recipe;
}

// A tiled file with no block written: no-data everywhere.
RasterRecipe emptySea() {
  RasterRecipe recipe = patchySea();
  recipe.value = [](double, double) { return -9999.0; };
  recipe.sparse = true;
  return recipe;
}

bool isEmpty(const fs::path& dir) { return fs::is_empty(dir); }

TEST(ImportErrors, RefusedClearlyAndNothingWritten) {
  const fs::path raster_dir = freshDir("errors-raster");
  const std::string raster = writeRaster(raster_dir / "sea.tif", patchySea());
  const std::string infinite = writeRaster(raster_dir / "inf.tif", infiniteSea());
  const std::string empty = writeRaster(raster_dir / "empty.tif", emptySea());
  std::ofstream(raster_dir / "bad.csv") << "latitude,longitude,depth,kind,speed,heading\n"
                                        << "41,11,100,beacon,0,0\n41,11,100,submarine,0,0\n";
  std::ofstream(raster_dir / "far.csv") << "41,13,100,beacon,0,0\n";
  std::ofstream(raster_dir / "junk.tif") << "not a raster";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    const char* seafloor = "floor";
  };
  const std::vector<Case> cases = {
      {"missing file", {(raster_dir / "none.tif").string(), "--centre", "41,11"}, "no such file"},
      {"not a raster", {(raster_dir / "junk.tif").string(), "--centre", "41,11"}, "cannot open"},
      {"zero spacing", {raster, "--centre", "41,11", "--spacing", "0"}, "spacing must be"},
      {"negative spacing", {raster, "--centre", "41,11", "--spacing", "-5"}, "spacing must be"},
      {"outside", {raster, "--centre", "41,11.95"}, "outside the raster at "},
      {"no-data", {raster, "--centre", "41,11"},
       // The patch spans 3.4 to 6.7 km east and 2.2 km either side of the
       // centre: nodes 67..83 east, 39..61 north, 200 m apart.
       "no-data cells of the raster at 391 nodes, east 67..83, north 39..61"},
      {"pole", {raster, "--centre", "89.95,11"}, "the window holds the North Pole"},
      {"slash", {raster, "--centre", "41,11", "--scenario", "a/b"}, "a name, not a path"},
      {"long scenario", {raster, "--centre", "41,11", "--scenario", "ninechars"}, "longer than the 8"},
      {"scenario is the seafloor", {raster, "--centre", "41,11", "--scenario", "floor"}, "cannot share"},
      {"unknown kind", {raster, "--centre", "41,11", "--scenario", "s", "--fill-nodata",
                        "--contacts", (raster_dir / "bad.csv").string()}, "bad.csv line 3: unknown kind \"submarine\""},
      {"contact off the window", {raster, "--centre", "41,11", "--scenario", "s",
                                  "--fill-nodata", "--contacts", (raster_dir / "far.csv").string()}, "far.csv line 1: the contact lies outside"},
      // Infinite cells are no-data as NaN ones are, not land clipped to 16 bits.
      {"infinite cells", {infinite, "--centre", "41,11"}, "no-data cells of the raster at "},
      {"spacing beyond a seafloor", {raster, "--centre", "41,11", "--spacing", "1e308"},
       "the spacing must be from 1.2e-38 to 100000 m"},
      {"spacing below a float", {raster, "--centre", "41,11", "--spacing", "1e-300"}, "(not 1e-300)"},
      // Named by the simulator's own rule: ".." would write "...sub".
      {"seafloor ..", {raster, "--centre", "41,11"}, "the seafloor name \"..\" is not a plain file name", ".."},
      {"all no-data, known unread", {empty, "--centre", "41,11"}, "the window holds no data at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshDir("errors");
    std::vector<std::string> args = c.args;
    for (const char* more : {"--seafloor", c.seafloor, "--dir"}) args.emplace_back(more);
    args.push_back(dir.string());
    if (std::find(args.begin(), args.end(), "--spacing") == args.end()) {
      args.insert(args.end(), {"--spacing", "200"});
    }
    const ProgramRun run = runImport(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(isEmpty(dir));
  }
  const ProgramRun usage = runImport({raster, "--spacing", "500", "--seafloor", "floor"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--centre (or --bbox) is required"), std::string::npos);
}

// The raster may not be overwritten by what is made from it, whatever the
// path it is named by.
TEST(ImportErrors, AnOutputThatIsTheRasterIsRefusedBeforeAnythingIsWritten) {
  const fs::path dir = freshDir("raster-as-output");
  writeRaster(dir / "floor.sub", patchySea());
  fs::create_symlink(dir / "floor.sub", dir / "link.tif");
  const auto before = fs::file_size(dir / "floor.sub");
  const ProgramRun run = runImport({(dir / "link.tif").string(), "--centre", "41,11", "--spacing", "200",
                                    "--fill-nodata", "--seafloor", "floor", "--dir", dir.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the raster"), std::string::npos) << run.err;
  EXPECT_EQ(fs::file_size(dir / "floor.sub"), before);
}

// A scenario that may not be written is refused before the seafloor is:
// the seafloor of an earlier import stays as it was.
TEST(ImportErrors, AScenarioNotToBeWrittenLeavesAnEarlierSeafloorAsItWas) {
  const fs::path dir = freshDir("scenario-not-writable");
  const std::string raster = writeRaster(dir / "sea.tif", patchySea());
  std::ofstream(dir / "floor.sub") << "an earlier seafloor\n";
  std::ofstream(dir / "ro.sub") << "a scenario kept\n";
  fs::permissions(dir / "ro.sub", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir / "folder.sub");
  for (const auto& [scenario, message] : {std::pair{"ro", "ro.sub: read-only"}, {"folder", "is a folder"}}) {
    SCOPED_TRACE(scenario);
    const ProgramRun run = runImport({raster, "--centre", "41,11", "--spacing", "200", "--fill-nodata",
                                      "--seafloor", "floor", "--scenario", scenario, "--dir", dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir / "floor.sub"), "an earlier seafloor\n");
  }
  EXPECT_EQ(readFile(dir / "ro.sub"), "a scenario kept\n");
}

TEST(ImportErrors, SpacingLeftOutIs500Metres) {
  const fs::path dir = freshDir("default-spacing");
  const std::string raster = writeRaster(dir / "sea.tif", patchySea());
  for (const char* name : {"given", "default"}) {
    std::vector<std::string> args = {raster, "--centre", "41,11", "--seafloor", name, "--fill-nodata",
                                     "--dir", dir.string()};
    if (std::string(name) == "given") args.insert(args.end(), {"--spacing", "500"});
    const ProgramRun run = runImport(args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::string floor = readFile(dir / "default.sub");
  EXPECT_EQ(floor, readFile(dir / "given.sub"));
  SimState s;
  parseSeafloor(floor, "default.sub", s);
  EXPECT_EQ(s.grid_scale, 500);
}

TEST(ImportErrors, NoDataFilledFromTheNearestNodeAndDeepHolesClipped) {
  const fs::path dir = freshDir("fill");
  const std::string raster = writeRaster(dir / "sea.tif", patchySea());
  const ProgramRun run = runImport({raster, "--centre", "41,11", "--spacing", "200", "--seafloor", "floor",
                                    "--fill-nodata", "--dir", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  SimState s;
  parseSeafloor(readFile(dir / "floor.sub"), "floor.sub", s);
  // The no-data patch lies in the east half, which is all 3000 m water
  // again; the hole in the west half, clipped where it is deepest.
  int clipped = 0;
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      const int16_t d = s.depth_grid[gridIndex(e, n)];
      if (e > 50) {
        EXPECT_EQ(d, 3000) << e << "," << n;
      }
      if (d == 32767) ++clipped;
    }
  }
  EXPECT_GT(clipped, 100);
  EXPECT_NE(run.out.find("warning: " + std::to_string(clipped) + " nodes clipped to the 16-bit range"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("filled "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace bathysim::testing_geodata
