// GDAL for the seafloor import and export programs: the session (drivers
// registered, GDAL's own messages captured instead of printed), owning
// handles, and the two failures these programs report: GeodataError as
// "error: ..." with status 1, UsageError (a bad command line) with the usage
// text and status 2.
#pragma once

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace bathysim::geodata {

class GeodataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Registers the drivers and captures GDAL's messages while it lives; more
// than one may be made over a program's life.
class GdalSession {
 public:
  GdalSession();
  ~GdalSession();
  GdalSession(const GdalSession&) = delete;
  GdalSession& operator=(const GdalSession&) = delete;
};

// Releases GDAL's drivers and tables; the last call of a program.
void shutdownGdal();

// GDAL's most recent failure message, "" if none since the last clear.
std::string lastGdalMessage();
void clearGdalMessage();

struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

// A dataset handle as the C API hands it out, owned.
inline DatasetPtr ownDataset(GDALDatasetH handle) {
  return DatasetPtr(GDALDataset::FromHandle(handle));
}

// An in-memory raster of the given size and band type.
DatasetPtr createMemoryRaster(int width, int height, int bands, GDALDataType type);

// A coordinate system whose coordinates are taken as x = longitude (or
// easting), y = latitude (or northing), whatever its authority says.
OGRSpatialReference traditionalOrder(const OGRSpatialReference& srs);

}  // namespace bathysim::geodata
