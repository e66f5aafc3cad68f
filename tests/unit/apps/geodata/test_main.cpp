// The geodata tests' entry: once every test has run, GDAL is released and
// the tests' folders removed.
#include <gtest/gtest.h>

#include <filesystem>

#include "geodata/gdal_support.h"
#include "geodata/test_rasters.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  bathysim::geodata::shutdownGdal();
  std::error_code ec;
  std::filesystem::remove_all(bathysim::testing_geodata::testRoot(), ec);
  return status;
}
