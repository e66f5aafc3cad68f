// Opening a bathymetry raster and reading what it says about itself.
#include "geodata/source_raster.h"

#include <cpl_string.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <cctype>

#include "platform/files/input_file.h"

namespace bathysim::geodata {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Variable names under which grids of the field publish their heights.
constexpr const char* kHeightVariables[] = {"elevation", "z", "depth", "bathymetry", "topo", "band1"};

// The subdataset of a multi-variable file that holds the heights, "" if none.
std::string heightSubdataset(GDALDataset& dataset, std::string& listing) {
  // GDAL owns this list, so it is not freed here, and it is null when the dataset has no such
  // metadata. Each subdataset has a _NAME entry, which can be opened, and a _DESC entry, which is
  // skipped.
  char** items = dataset.GetMetadata("SUBDATASETS");
  std::vector<std::string> names;
  for (int i = 0; items != nullptr && items[i] != nullptr; ++i) {
    const std::string item = items[i];
    const size_t eq = item.find('=');
    if (eq != std::string::npos && endsWith(item.substr(0, eq), "_NAME")) names.push_back(item.substr(eq + 1));
  }
  for (const std::string& name : names) listing += "\n  " + name;
  // The outer loop runs over the variables, so their order in the table decides, not the order in
  // the file: a file listing z before elevation gives elevation. The colon makes the whole
  // variable name match, so a variable called xyz is not taken for z. The name is returned in its
  // own case, as it is needed to open the subdataset.
  for (const char* variable : kHeightVariables) {
    for (const std::string& name : names) {
      if (endsWith(lower(name), std::string(":") + variable)) return name;
    }
  }
  return "";
}

// Reads KEY=VALUE items without regard to case; a null list says nothing and gives false. The key
// need only end in "positive", so a prefixed key such as depth#positive=down counts too, while the
// role key must match whole.
bool saysDepth(char** items) {
  for (int i = 0; items != nullptr && items[i] != nullptr; ++i) {
    const std::string item = lower(items[i]);
    const size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = item.substr(0, eq);
    const std::string value = item.substr(eq + 1);
    if (endsWith(key, "positive") && value == "down") return true;
    if (key == "role" && value == kDepthRole) return true;
  }
  return false;
}

DatasetPtr openRaster(const std::string& path) {
  // Cleared first, so that a message found after a failed open belongs to this attempt and not to
  // an earlier one.
  clearGdalMessage();
  return ownDataset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER, nullptr, nullptr, nullptr));
}

}  // namespace

SourceRaster openSourceRaster(const std::string& path) {
  SourceRaster source;
  source.name = path;
  // A folder, a device, a FIFO or a socket is refused before GDAL sees it
  // (it would read a device without end); a name GDAL alone knows (a
  // subdataset, a /vsi path) is left to it.
  if (const std::string what = inputTypeProblem(path); !what.empty() && what != "no such file") {
    throw GeodataError(path + ": cannot open the raster (" + what + ")");
  }
  source.dataset = openRaster(path);
  if (!source.dataset) {
    // GDAL's own reason comes first. Only when it gave none is the path looked up, through GDAL's
    // file layer so that /vsi paths are covered as well; if the path exists, the error goes out
    // without a reason.
    std::string why = lastGdalMessage();
    VSIStatBufL stat;
    if (why.empty() && VSIStatL(path.c_str(), &stat) != 0) why = "no such file";
    throw GeodataError("cannot open " + path + " as a raster" + (why.empty() ? "" : ": " + why));
  }
  if (source.dataset->GetRasterCount() == 0) {
    std::string listing;
    const std::string sub = heightSubdataset(*source.dataset, listing);
    if (sub.empty()) {
      throw GeodataError(path + " holds no band of heights" +
                         (listing.empty() ? std::string() : "; its variables:" + listing));
    }
    // The subdataset is opened before the assignment closes the container. sub is a copy of the
    // name, so it outlives the container's metadata. source.name keeps the path the user gave.
    source.dataset = openRaster(sub);
    if (!source.dataset || source.dataset->GetRasterCount() == 0) {
      throw GeodataError("cannot open " + sub + ": " + lastGdalMessage());
    }
    source.notes.push_back("heights from " + sub);
  }
  GDALDataset& ds = *source.dataset;
  source.width = ds.GetRasterXSize();
  source.height = ds.GetRasterYSize();
  if (ds.GetGeoTransform(source.geo_transform.data()) != CE_None) {
    throw GeodataError(path + " has no georeference (no position of its cells)");
  }

  // GDAL counts bands from 1. Without role items the defaults stand: band 1 for depths, 0 for no
  // regions. If several bands carry the same role, the last one wins. This must come before the
  // sign is read below, which looks at the chosen depth band.
  for (int b = 1; b <= ds.GetRasterCount(); ++b) {
    const char* role = ds.GetRasterBand(b)->GetMetadataItem(kRoleItem);
    if (role != nullptr && lower(role) == kDepthRole) source.depth_band = b;
    if (role != nullptr && lower(role) == kRegionRole) source.region_band = b;
  }
  source.metadata_says_depth =
      saysDepth(ds.GetRasterBand(source.depth_band)->GetMetadata()) || saysDepth(ds.GetMetadata());

  // A system that is neither geographic nor projected, such as a local one, enters neither branch:
  // the frame stays plain, srs stays empty and no note is added.
  const OGRSpatialReference* srs = ds.GetSpatialRef();
  if (srs != nullptr && !srs->IsEmpty() && (srs->IsGeographic() || srs->IsProjected())) {
    source.frame = srs->IsGeographic() ? Frame::geographic : Frame::projected;
    source.srs = traditionalOrder(*srs);
  } else if (srs == nullptr || srs->IsEmpty()) {
    const std::array<double, 6>& g = source.geo_transform;
    // Only the first corner and the one diagonally opposite are tested. An origin of -180, 90 with
    // 360 x 180 cells of 1 degree ends at 180, -90 and passes as degrees; 100 columns of 500 m
    // from 0 end at 50000 and stay a plain grid.
    const double xs[] = {g[0], g[0] + g[1] * source.width + g[2] * source.height};
    const double ys[] = {g[3], g[3] + g[4] * source.width + g[5] * source.height};
    const bool looks_geographic = std::min(xs[0], xs[1]) >= -360 && std::max(xs[0], xs[1]) <= 360 &&
                                  std::min(ys[0], ys[1]) >= -90 && std::max(ys[0], ys[1]) <= 90;
    if (looks_geographic) {
      source.frame = Frame::geographic;
      OGRSpatialReference wgs84;
      wgs84.SetWellKnownGeogCS("WGS84");
      source.srs = traditionalOrder(wgs84);
      source.notes.push_back("no coordinate system in the file: taken as longitude and latitude (WGS 84)");
    } else {
      source.notes.push_back("no coordinate system in the file: taken as a plain grid in metres");
    }
  }
  return source;
}

}  // namespace bathysim::geodata
