// The geodata tests' entry: GDAL is released once every test has run.
#include <gtest/gtest.h>

#include "geodata/gdal_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  bathysim::geodata::shutdownGdal();
  return status;
}
