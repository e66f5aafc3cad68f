// bathysim-import: a seafloor (and a starting scenario) from a bathymetry
// raster. See import_run.h.
#include <iostream>

#include "bathysim-import/import_run.h"
#include "geodata/gdal_support.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = bathysim::importer::runImport(args, std::cout, std::cerr);
  bathysim::geodata::shutdownGdal();
  return status;
}
