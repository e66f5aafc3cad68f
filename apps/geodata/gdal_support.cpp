// GDAL session, captured messages and in-memory rasters.
#include "geodata/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <cstdio>
#include <mutex>

namespace bathysim::geodata {

namespace {

std::mutex message_mutex;
std::string last_message;

void CPL_STDCALL captureMessage(CPLErr level, CPLErrorNum, const char* message) {
  if (message == nullptr) return;
  // CPL_DEBUG=ON shows GDAL's own account of the work, as its tools do.
  if (level == CE_Debug && CPLTestBool(CPLGetConfigOption("CPL_DEBUG", "OFF"))) {
    std::fprintf(stderr, "GDAL: %s\n", message);
  }
  if (level < CE_Failure) return;
  const std::lock_guard lock(message_mutex);
  last_message = message;
}

}  // namespace

GdalSession::GdalSession() {
  CPLSetErrorHandler(captureMessage);
  // A small block cache: a window of a few MB never needs more.
  CPLSetConfigOption("GDAL_CACHEMAX", "64");
  GDALAllRegister();
  clearGdalMessage();
}

GdalSession::~GdalSession() { CPLSetErrorHandler(nullptr); }

void shutdownGdal() {
  GDALDestroyDriverManager();
  OSRCleanup();
}

std::string lastGdalMessage() {
  const std::lock_guard lock(message_mutex);
  return last_message;
}

void clearGdalMessage() {
  const std::lock_guard lock(message_mutex);
  last_message.clear();
}

DatasetPtr createMemoryRaster(int width, int height, int bands, GDALDataType type) {
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
  if (memory == nullptr) throw GeodataError("GDAL has no in-memory raster driver");
  DatasetPtr raster(memory->Create("", width, height, bands, type, nullptr));
  if (!raster) throw GeodataError("cannot make an in-memory raster: " + lastGdalMessage());
  return raster;
}

OGRSpatialReference traditionalOrder(const OGRSpatialReference& srs) {
  OGRSpatialReference copy(srs);
  copy.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return copy;
}

}  // namespace bathysim::geodata
