// Writing a seafloor as a GeoTIFF, through GDAL, atomically.
#include "bathysim-export/export_run.h"

#include <cpl_vsi.h>

#include "geodata/gdal_support.h"
#include "geodata/node_grid.h"
#include "geodata/number_text.h"
#include "geodata/program_run.h"
#include "geodata/source_raster.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_store.h"
#include "platform/files/output_files.h"
#include "platform/printable_text.h"
#include "platform/version.h"
#include "scenario/scenario_files.h"

namespace bathysim::exporter {

// Turns a seafloor file into a two-band GeoTIFF. runExport answers --help and --version itself and
// hands the rest to runProgram as two callbacks: parseOptions makes an Options, exportSeafloor
// acts on it. The export checks the output, reads the seafloor into a SimState, fills a raster in
// memory from its two grids, has GDAL copy that to a GeoTIFF in its in-memory file system, and
// passes the bytes to writeOutputFile. Faults travel as exceptions, UsageError for the command
// line and GeodataError for files and GDAL, so exportSeafloor itself returns nothing but 0.
const char* const kUsage =
    "usage: bathysim-export SEAFLOOR.sub OUT.tif [--centre LAT,LON]\n"
    "       bathysim-export --help | --version\n"
    "  Band 1: depth in metres, positive down; band 2: region mask. Without\n"
    "  --centre the grid is a plain metric grid centred on the middle node.\n";

// Printed with --help only, after the usage lines.
const char* const kHelpDetails =
    "\n"
    "Input and output:\n"
    "  SEAFLOOR.sub  a seafloor file: the shipped ocean.sub or one that\n"
    "                bathysim-import wrote\n"
    "  OUT.tif       a GeoTIFF of 101 x 101 pixels, one a node, north up, the\n"
    "                node spacing as the pixel size; two 16-bit bands:\n"
    "                band 1 the depth in metres, positive down (metadata\n"
    "                ROLE=depth, POSITIVE=down), band 2 the region mask, a bit a\n"
    "                region (ROLE=region_mask)\n"
    "  --centre LAT,LON\n"
    "                lays the grid on the transverse Mercator projection at that\n"
    "                point (WGS 84), so that a GIS shows it in place\n"
    "\n"
    "bathysim-import OUT.tif --centre 0,0 --spacing S --seafloor NAME, with S the\n"
    "seafloor's spacing (0,0 is the middle node in the GeoTIFF's own coordinates),\n"
    "gives back the same depths and regions.\n";

namespace {

using geodata::UsageError;

struct Options {
  std::string seafloor;
  std::string output;
  // Tells a given centre from none, since 0,0 is itself a valid centre; latitude and longitude
  // count only when this is true.
  bool has_centre = false;
  double latitude = 0;
  double longitude = 0;
};

// Options and names may be mixed in any order; the first name is the seafloor, the second the
// GeoTIFF. Of several --centre options the last one wins.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--centre" || args[i] == "--center") {
      if (i + 1 >= args.size()) throw UsageError("missing value after " + args[i]);
      // Stepping i past the value keeps a southern latitude, as in --centre -30,140, from being
      // read as an option on the next turn.
      const std::string& v = args[++i];
      const std::optional<std::pair<double, double>> centre = geodata::parseNumberPair(v);
      if (!centre || std::fabs(centre->first) > 90) throw UsageError("--centre needs LAT,LON, not \"" + v + "\"");
      o.latitude = centre->first;
      o.longitude = centre->second;
      o.has_centre = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      throw UsageError("unknown option " + args[i]);
    } else {
      // A lone "-" arrives here as a name, since the option test asks for more than one character.
      // An empty argument does too, and counts towards the two names before it is refused below
      // with a message of its own.
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) throw UsageError("give the seafloor file and the GeoTIFF to write");
  if (files[0].empty()) throw UsageError("the seafloor file's name is empty");
  if (files[1].empty()) throw UsageError("the GeoTIFF's name is empty");
  o.seafloor = files[0];
  o.output = files[1];
  return o;
}

void writeBand(GDALDataset& tiff, int band, const std::array<int16_t, kGridNodes>& grid, const char* role,
               const char* description) {
  GDALRasterBand* b = tiff.GetRasterBand(band);
  for (int row = 0; row < kGridSize; ++row) {
    int16_t line[kGridSize];
    // Raster rows run from the top down while the grid is indexed by east and north, so each row
    // is fetched by the north index that rowOfNorth gives for it. Copying rows straight across
    // would lose the north-up layout.
    for (int e = 0; e < kGridSize; ++e) line[e] = grid[gridIndex(e, geodata::rowOfNorth(row))];
    if (b->RasterIO(GF_Write, 0, row, kGridSize, 1, line, kGridSize, 1, GDT_Int16, 0, 0) != CE_None) {
      throw geodata::GeodataError("cannot fill the GeoTIFF: " + geodata::lastGdalMessage());
    }
  }
  b->SetDescription(description);
  b->SetMetadataItem(geodata::kRoleItem, role);
}

int exportSeafloor(const Options& o, std::ostream& out, std::ostream& err) {
  // Nothing is read or written before the output is known to be writable and
  // not the seafloor itself.
  if (const std::string clash = outputClash({{"the seafloor to export", o.seafloor}}, {{"the GeoTIFF", o.output}});
      !clash.empty()) {
    throw geodata::GeodataError(clash);
  }
  if (const std::string why = outputProblem(o.output); !why.empty()) {
    throw geodata::GeodataError("cannot write " + o.output + ": " + why);
  }
  // Comes after both checks on the output, so a run refused there does not get as far as deleting
  // temporaries.
  removeStaleTemporariesIn({folderOf(o.output)});
  std::string problem;
  const std::optional<std::string> text = readInputFile(o.seafloor, kSeafloorInput, &problem);
  if (!text) throw geodata::GeodataError(o.seafloor + ": " + problem);
  SimState s;
  // Items left over, or a line out of shape, are exported as read, and said.
  if (const std::string warning = parseSeafloor(*text, o.seafloor, s); !warning.empty()) {
    err << "bathysim-export: warning: " << printableText(warning) << "\n";
  }

  // Declared ahead of the datasets, so that it is destroyed after them: locals go in reverse
  // order, also when an exception leaves the function.
  geodata::GdalSession session;
  // CreateCopy below takes a finished dataset, so bands, metadata, transform and coordinate system
  // must all be set on this raster before the copy is made.
  geodata::DatasetPtr grid = geodata::createMemoryRaster(kGridSize, kGridSize, 2, GDT_Int16);
  writeBand(*grid, 1, s.depth_grid, geodata::kDepthRole, "depth (m, positive down)");
  grid->GetRasterBand(1)->SetMetadataItem(geodata::kPositiveItem, "down");
  writeBand(*grid, 2, s.region_grid, geodata::kRegionRole, "region mask (nodes sharing a bit hear each other)");
  // The same transform serves with and without --centre; only the coordinate system attached to it
  // differs. Both put the metres on the middle node, which is the projection's centre in one case
  // and the plain grid's origin in the other.
  std::array<double, 6> transform = geodata::nodeGeoTransform(s.grid_scale);
  grid->SetGeoTransform(transform.data());
  OGRSpatialReference srs;
  if (o.has_centre) {
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    srs = geodata::localTransverseMercator(wgs84, o.latitude, o.longitude);
  } else {
    srs.SetLocalCS("seafloor grid, metres from the middle node");
    srs.SetLinearUnits(SRS_UL_METER, 1.0);
  }
  grid->SetSpatialRef(&srs);

  // GDAL writes the file in memory; the program's own atomic write puts it
  // on disk.
  const std::string memory_name = "/vsimem/bathysim-export-" + std::to_string(reinterpret_cast<uintptr_t>(&s)) + ".tif";
  GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (gtiff == nullptr) throw geodata::GeodataError("GDAL has no GeoTIFF driver");
  // The first FALSE asks for a copy that is not strict: the driver may go on where it cannot keep
  // every detail of the source.
  geodata::DatasetPtr tiff(gtiff->CreateCopy(memory_name.c_str(), grid.get(), FALSE, nullptr, nullptr, nullptr));
  if (!tiff) throw geodata::GeodataError("cannot make the GeoTIFF: " + geodata::lastGdalMessage());
  // Closing the dataset makes GDAL flush what it still holds, so the memory file is complete only
  // after this line and must not be fetched earlier.
  tiff.reset();
  vsi_l_offset size = 0;
  // FALSE leaves the buffer in the hands of GDAL's memory file, so the pointer is good only until
  // VSIUnlink. The bytes are therefore copied into content first, and the unlink then frees the
  // file.
  GByte* bytes = VSIGetMemFileBuffer(memory_name.c_str(), &size, FALSE);
  const std::string content(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  VSIUnlink(memory_name.c_str());

  if (const std::string why = writeOutputFile(o.output, content); !why.empty()) {
    throw geodata::GeodataError("cannot write " + o.output + ": " + why);
  }
  // A GeoTIFF written to the standard output keeps it to itself.
  std::ostream& said = isStandardOutput(o.output) ? err : out;
  said << "wrote " << o.output << ": 101 x 101 nodes, " << s.grid_scale << " m pixels, "
      << (o.has_centre ? "local transverse Mercator" : "plain metric grid") << "\n";
  return 0;
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Recognised only as the sole argument; beside others, --help reaches parseOptions and is
  // refused as an unknown option.
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage << kHelpDetails;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << versionText("bathysim-export");
    return 0;
  }
  return geodata::runProgram(
      "bathysim-export", kUsage, err, [&] { return parseOptions(args); },
      [&](const Options& options) { return exportSeafloor(options, out, err); });
}

}  // namespace bathysim::exporter
