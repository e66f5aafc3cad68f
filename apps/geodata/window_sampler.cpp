// Locating and sampling the window's nodes in a source raster with GDAL.
#include "geodata/window_sampler.h"

#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <gdal_vrt.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "geodata/node_grid.h"

namespace bathysim::geodata {

namespace {

std::string exportWkt(const OGRSpatialReference& srs) {
  char* text = nullptr;
  const char* options[] = {"FORMAT=WKT1_GDAL", nullptr};
  if (srs.exportToWkt(&text, options) != OGRERR_NONE || text == nullptr) {
    CPLFree(text);
    text = nullptr;
    srs.exportToWkt(&text);
  }
  std::string wkt = text != nullptr ? text : "";
  CPLFree(text);
  return wkt;
}

std::string number(double v) { return CPLSPrintf("%.17g", v); }

// `lon` moved by whole turns to lie within 180 degrees of `around`.
double nearLongitude(double lon, double around) {
  return lon - 360.0 * std::floor((lon - around + 180.0) / 360.0);
}

// The warper's progress on standard error, once a read has taken a second
// and only when standard error is a terminal; the line is ended after the
// warp.
struct Progress {
  const char* what;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool shown = false;
  int percent = -1;  // the last shown
};

int CPL_STDCALL showProgress(double done, const char*, void* data) {
  auto& progress = *static_cast<Progress*>(data);
  const bool late = std::chrono::steady_clock::now() - progress.start > std::chrono::seconds(1);
  if (!progress.shown && !(late && isatty(STDERR_FILENO) == 1)) return TRUE;
  progress.shown = true;
  const int percent = static_cast<int>(std::clamp(done, 0.0, 1.0) * 100);
  if (percent == progress.percent) return TRUE;
  progress.percent = percent;
  std::fprintf(stderr, "\rreading %s: %3d%%", progress.what, percent);
  std::fflush(stderr);
  return TRUE;
}

struct TransformerCloser {
  void operator()(void* t) const { GDALDestroyGenImgProjTransformer(t); }
};

}  // namespace

// Window metres (x east, y north of the centre) to source pixels and back,
// and points given like the centre to window metres (none for a plain grid).
struct Window::Transforms {
  std::unique_ptr<void, TransformerCloser> to_source;
  std::unique_ptr<OGRCoordinateTransformation> to_local;
};

Window::Window(const SourceRaster& source, double a, double b, double spacing)
    : source_(source), spacing_(spacing), transforms_(std::make_unique<Transforms>()) {
  if (!(spacing > 0) || !std::isfinite(spacing)) {
    throw GeodataError("the spacing must be a number of metres above 0");
  }
  const std::array<double, 6>& g = source.geo_transform;
  switch (source.frame) {
    case Frame::plain:
      centre_x_ = a;
      centre_y_ = b;
      break;
    case Frame::geographic: {
      if (!(std::fabs(a) <= 90)) throw GeodataError("the latitude of the centre must lie within 90 degrees");
      latitude_ = a;
      const double west = std::min(g[0], g[0] + g[1] * source.width);
      const double span = std::fabs(g[1]) * source.width;
      whole_earth_ = span >= 360.0 - 0.5 * std::fabs(g[1]);
      // A raster round the whole earth is seen twice side by side, so that
      // the window may lie across its edge; longitudes then go from the
      // window's antimeridian round to it.
      centre_long_ = whole_earth_ ? nearLongitude(b, west + 360.0) : nearLongitude(b, west + span / 2);
      longitude_ = nearLongitude(b, centre_long_);
      OGRSpatialReference wrapped(source.srs);
      wrapped.SetExtension("GEOGCS", "CENTER_LONG", number(centre_long_).c_str());
      source_wkt_ = exportWkt(wrapped);
      break;
    }
    case Frame::projected: {
      OGRSpatialReference geographic;
      geographic.CopyGeogCSFrom(&source.srs);
      geographic = traditionalOrder(geographic);
      std::unique_ptr<OGRCoordinateTransformation> to_geographic(
          OGRCreateCoordinateTransformation(&source.srs, &geographic));
      double x = a;
      double y = b;
      if (!to_geographic || !to_geographic->Transform(1, &x, &y)) {
        throw GeodataError("the centre " + number(a) + "," + number(b) + " has no place on the earth");
      }
      longitude_ = x;
      latitude_ = y;
      break;
    }
  }
  if (source.frame != Frame::plain) {
    const OGRSpatialReference local = localTransverseMercator(source.srs, latitude_, longitude_);
    local_wkt_ = exportWkt(local);
    refusePoles(local);
    OGRSpatialReference on_window;
    on_window.importFromWkt(local_wkt_.c_str());
    on_window = traditionalOrder(on_window);
    transforms_->to_local.reset(OGRCreateCoordinateTransformation(&source.srs, &on_window));
  }

  CPLStringList options;
  if (!source_wkt_.empty()) options.SetNameValue("SRC_SRS", source_wkt_.c_str());
  if (!local_wkt_.empty()) options.SetNameValue("DST_SRS", local_wkt_.c_str());
  const DatasetPtr view = bandView(source.depth_band, Crop{0, 0, viewWidth(), source.height});
  transforms_->to_source.reset(GDALCreateGenImgProjTransformer2(view.get(), nullptr, options.List()));
  if (!transforms_->to_source) {
    throw GeodataError("GDAL cannot relate the raster to the window: " + lastGdalMessage());
  }
  crop_ = windowCrop();
}

// The source pixels under the window's outline, and a margin of cells for
// the interpolation; everything when part of the outline has no place in
// the source (a window over a pole).
Window::Crop Window::windowCrop() const {
  const double half = (kMiddleNode + 0.5) * spacing_;
  constexpr int kSteps = 4 * kGridSize;
  std::vector<double> xs;
  std::vector<double> ys;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = -half + 2 * half * i / kSteps;
    for (const auto& [x, y] : {std::pair{t, -half}, std::pair{t, half}, std::pair{-half, t}, std::pair{half, t}}) {
      xs.push_back(centre_x_ + x);
      ys.push_back(centre_y_ + y);
    }
  }
  std::vector<double> zs(xs.size(), 0.0);
  std::vector<int> ok(xs.size(), 0);
  GDALGenImgProjTransform(transforms_->to_source.get(), TRUE, static_cast<int>(xs.size()), xs.data(), ys.data(),
                          zs.data(), ok.data());
  const Crop everything{0, 0, viewWidth(), source_.height};
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return everything;
  constexpr double kMargin = 3;  // cells
  const double x0 = *std::min_element(xs.begin(), xs.end()) - kMargin;
  const double x1 = *std::max_element(xs.begin(), xs.end()) + kMargin;
  const double y0 = *std::min_element(ys.begin(), ys.end()) - kMargin;
  const double y1 = *std::max_element(ys.begin(), ys.end()) + kMargin;
  Crop crop;
  crop.column = static_cast<int>(std::clamp(std::floor(x0), 0.0, static_cast<double>(viewWidth())));
  crop.row = static_cast<int>(std::clamp(std::floor(y0), 0.0, static_cast<double>(source_.height)));
  crop.columns = static_cast<int>(std::clamp(std::ceil(x1), 0.0, static_cast<double>(viewWidth()))) - crop.column;
  crop.rows = static_cast<int>(std::clamp(std::ceil(y1), 0.0, static_cast<double>(source_.height))) - crop.row;
  // A window wholly beyond the raster still needs a raster to warp from.
  if (crop.columns < 1 || crop.rows < 1) return Crop{0, 0, 1, 1};
  return crop;
}

Window::~Window() = default;

// GDAL's warper cannot gather the cells round a pole into one window.
void Window::refusePoles(const OGRSpatialReference& local) const {
  OGRSpatialReference geographic;
  geographic.CopyGeogCSFrom(&local);
  geographic = traditionalOrder(geographic);
  std::unique_ptr<OGRCoordinateTransformation> to_local(OGRCreateCoordinateTransformation(&geographic, &local));
  const double reach = (kMiddleNode + 2) * spacing_;
  for (double pole : {90.0, -90.0}) {
    double x = longitude_;
    double y = pole;
    if (to_local && to_local->Transform(1, &x, &y) && std::fabs(x) <= reach && std::fabs(y) <= reach) {
      throw GeodataError(std::string("the window holds the ") + (pole > 0 ? "North" : "South") +
                         " Pole, which cannot be imported; move the centre " +
                         CPLSPrintf("%.0f", (reach - std::fabs(y)) / 1000 + 1) + " km further from it");
    }
  }
}

std::pair<double, double> Window::toGrid(double a, double b) const {
  double x = 0;
  double y = 0;
  if (source_.frame == Frame::plain) {
    x = a - centre_x_;
    y = b - centre_y_;
  } else {
    double px = source_.frame == Frame::geographic ? nearLongitude(b, longitude_) : a;
    double py = source_.frame == Frame::geographic ? a : b;
    OGRCoordinateTransformation* to_local = transforms_->to_local.get();
    if (to_local == nullptr || !to_local->Transform(1, &px, &py)) {
      throw GeodataError("the point " + number(a) + "," + number(b) + " has no place in the window");
    }
    x = px;
    y = py;
  }
  return {eastOf(x, spacing_), northOf(y, spacing_)};
}

// A virtual raster of the cropped part of one band of the source, the
// raster round the whole earth seen twice side by side. Reading it reads
// only the blocks asked for.
DatasetPtr Window::bandView(int band, const Crop& crop) const {
  const int w = source_.width;
  DatasetPtr view = ownDataset(static_cast<GDALDatasetH>(VRTCreate(crop.columns, crop.rows)));
  GDALRasterBand* from = source_.dataset->GetRasterBand(band);
  if (!view || view->AddBand(from->GetRasterDataType(), nullptr) != CE_None) {
    throw GeodataError("cannot make a view of the raster: " + lastGdalMessage());
  }
  GDALRasterBandH to = GDALGetRasterBand(view.get(), 1);
  // The part in the first copy, then the part in the second.
  const int end = crop.column + crop.columns;
  for (int copy = 0; copy < 2; ++copy) {
    const int first = std::max(crop.column, copy * w);
    const int last = std::min(end, (copy + 1) * w);
    if (first >= last) continue;
    VRTAddSimpleSource(to, GDALRasterBand::ToHandle(from), first - copy * w, crop.row, last - first, crop.rows,
                       first - crop.column, 0, last - first, crop.rows, nullptr, VRT_NODATA_UNSET);
  }
  int has_nodata = 0;
  const double nodata = from->GetNoDataValue(&has_nodata);
  if (has_nodata) GDALSetRasterNoDataValue(to, nodata);
  std::array<double, 6> g = source_.geo_transform;
  g[0] += crop.column * g[1] + crop.row * g[2];
  g[3] += crop.column * g[4] + crop.row * g[5];
  view->SetGeoTransform(g.data());
  if (const OGRSpatialReference* srs = source_.dataset->GetSpatialRef()) view->SetSpatialRef(srs);
  return view;
}

void Window::warp(int band, const char* resampling, double* out) const {
  const double half = (kMiddleNode + 0.5) * spacing_;
  CPLStringList args;
  for (const char* arg : {"-of", "MEM", "-ts", "101", "101", "-et", "0", "-ot", "Float64",
                          "-dstnodata", "nan", "-wo", "INIT_DEST=NO_DATA", "-wo", "SAMPLE_GRID=YES", "-r"}) {
    args.AddString(arg);
  }
  args.AddString(resampling);
  args.AddString("-te");
  for (double v : {centre_x_ - half, centre_y_ - half, centre_x_ + half, centre_y_ + half}) {
    args.AddString(number(v).c_str());
  }
  if (!source_wkt_.empty()) {
    args.AddString("-s_srs");
    args.AddString(source_wkt_.c_str());
  }
  if (!local_wkt_.empty()) {
    args.AddString("-t_srs");
    args.AddString(local_wkt_.c_str());
  }
  GDALWarpAppOptions* options = GDALWarpAppOptionsNew(args.List(), nullptr);
  if (options == nullptr) throw GeodataError("GDAL refused the warp: " + lastGdalMessage());
  Progress progress{band == source_.depth_band ? "the depths" : "the regions"};
  GDALWarpAppOptionsSetProgress(options, showProgress, &progress);
  DatasetPtr view = bandView(band, crop_);
  GDALDatasetH input = view.get();
  int usage_error = 0;
  clearGdalMessage();
  DatasetPtr result = ownDataset(GDALWarp("", nullptr, 1, &input, options, &usage_error));
  GDALWarpAppOptionsFree(options);
  if (progress.shown) std::fputc('\n', stderr);
  if (!result) throw GeodataError("GDAL could not sample the window: " + lastGdalMessage());
  // Row 0 of the warped raster is the northern edge, north index 100.
  for (int row = 0; row < kGridSize; ++row) {
    double* line = out + static_cast<size_t>(gridIndex(0, rowOfNorth(row)));
    if (result->GetRasterBand(1)->RasterIO(GF_Read, 0, row, kGridSize, 1, line, kGridSize, 1,
                                           GDT_Float64, 0, 0) != CE_None) {
      throw GeodataError("cannot read the sampled window: " + lastGdalMessage());
    }
  }
  // An infinite cell is no-data as a NaN one is: so are the nodes it reaches.
  for (int i = 0; i < kGridNodes; ++i) {
    if (!std::isfinite(out[i])) out[i] = std::numeric_limits<double>::quiet_NaN();
  }
}

std::array<bool, kGridNodes> Window::outsideNodes() const {
  std::array<bool, kGridNodes> outside{};
  // Node centres in source pixels: those beyond the raster lie outside it.
  std::vector<double> xs(kGridNodes);
  std::vector<double> ys(kGridNodes);
  for (int n = 0; n < kGridSize; ++n) {
    for (int e = 0; e < kGridSize; ++e) {
      xs[gridIndex(e, n)] = centre_x_ + localX(e, spacing_);
      ys[gridIndex(e, n)] = centre_y_ + localY(n, spacing_);
    }
  }
  std::vector<double> zs(kGridNodes, 0.0);
  std::vector<int> placed(kGridNodes, 0);
  GDALGenImgProjTransform(transforms_->to_source.get(), TRUE, kGridNodes, xs.data(), ys.data(), zs.data(),
                          placed.data());
  for (int i = 0; i < kGridNodes; ++i) {
    outside[i] = !placed[i] || !(xs[i] >= 0 && xs[i] <= viewWidth()) || !(ys[i] >= 0 && ys[i] <= source_.height);
  }
  return outside;
}

bool Window::holdsNoCells() const {
  GDALRasterBand* band = source_.dataset->GetRasterBand(source_.depth_band);
  int has_nodata = 0;
  band->GetNoDataValue(&has_nodata);
  if (!has_nodata) return false;  // blocks never written read as 0 m, which is data
  const int w = source_.width;
  const int end = crop_.column + crop_.columns;
  for (int copy = 0; copy < 2; ++copy) {
    const int first = std::max(crop_.column, copy * w);
    const int last = std::min(end, (copy + 1) * w);
    if (first >= last) continue;
    const int status = band->GetDataCoverageStatus(first - copy * w, crop_.row, last - first, crop_.rows, 0, nullptr);
    if ((status & GDAL_DATA_COVERAGE_STATUS_EMPTY) == 0 || (status & GDAL_DATA_COVERAGE_STATUS_DATA) != 0) {
      return false;
    }
  }
  return true;
}

WindowSample Window::sample(bool with_regions) const {
  WindowSample sample;
  void* t = transforms_->to_source.get();
  sample.outside = outsideNodes();

  // The size of a source cell at the centre, in metres on the window.
  double px[3] = {centre_x_, 0, 0};
  double py[3] = {centre_y_, 0, 0};
  double pz[3] = {0, 0, 0};
  int ok[3] = {0, 0, 0};
  GDALGenImgProjTransform(t, TRUE, 1, px, py, pz, ok);
  if (ok[0]) {
    px[1] = px[0] + 1;
    py[1] = py[0];
    px[2] = px[0];
    py[2] = py[0] + 1;
    GDALGenImgProjTransform(t, FALSE, 3, px, py, pz, ok);
  }
  if (ok[0] && ok[1] && ok[2]) {
    sample.source_cell = std::max(std::hypot(px[1] - px[0], py[1] - py[0]),
                                  std::hypot(px[2] - px[0], py[2] - py[0]));
  }
  // Several cells under each node are averaged; a node between cells is
  // interpolated from the four around it.
  sample.resampling = sample.source_cell > 0 && sample.source_cell <= spacing_ / 2 ? "average" : "bilinear";

  warp(source_.depth_band, sample.resampling.c_str(), sample.values.data());
  if (with_regions && source_.region_band > 0) {
    sample.regions.emplace();
    warp(source_.region_band, "near", sample.regions->data());
  }
  return sample;
}

}  // namespace bathysim::geodata
