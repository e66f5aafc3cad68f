// bathysim-export: a seafloor file as a GeoTIFF. See export_run.h.
#include <iostream>

#include "bathysim-export/export_run.h"
#include "geodata/gdal_support.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = bathysim::exporter::runExport(args, std::cout, std::cerr);
  bathysim::geodata::shutdownGdal();
  return status;
}
