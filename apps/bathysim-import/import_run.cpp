// Importing a bathymetry raster: a seafloor of 101 x 101 whole-metre depths
// and region masks, and optionally a starting scenario on it.
#include "bathysim-import/import_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>

#include "bathysim-import/contacts_csv.h"
#include "bathysim-import/import_help.h"
#include "bathysim-import/import_options.h"
#include "geodata/acoustic_regions.h"
#include "geodata/gdal_support.h"
#include "geodata/program_run.h"
#include "geodata/starting_scenario.h"
#include "geodata/window_sampler.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "platform/files/output_files.h"
#include "platform/printable_text.h"
#include "platform/version.h"
#include "scenario/scenario_files.h"

namespace bathysim::importer {

namespace {

namespace fs = std::filesystem;

std::string withoutSub(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".sub") == 0 ? name.substr(0, name.size() - 4)
                                                                           : name;
}

// Why `name` cannot name a file of the simulator ("" when it can): the
// simulator's own rule for the seafloor a scenario names (which holds its
// rule for file names), and what this program keeps to besides so that the
// name reads back the same from any scenario's items and on any code page;
// the commonest faults in words of their own.
std::string nameFault(const std::string& name) {
  if (name.empty()) return "is empty";
  for (unsigned char c : name) {
    if (c == '/') return "holds a \"/\" (a name, not a path)";
    if (c < 32 || c == 127) return "holds a control character";
    if (c > 127) return "holds a character outside plain ASCII";
    if (c == ',' || c == '"') return "holds a comma or a double quote";
  }
  if (name.front() == ' ' || name.back() == ' ') return "starts or ends with a blank";
  if (const std::string problem = seafloorNameProblem(name); !problem.empty()) {
    return "is " + problem + " to the simulator";
  }
  return "";
}

std::string describeNodes(const std::vector<int>& nodes) {
  int e_min = kGridSize, e_max = -1, n_min = kGridSize, n_max = -1;
  for (int i : nodes) {
    const int e = i % kGridSize;
    const int n = i / kGridSize;
    e_min = std::min(e_min, e);
    e_max = std::max(e_max, e);
    n_min = std::min(n_min, n);
    n_max = std::max(n_max, n);
  }
  std::string text = std::to_string(nodes.size()) + (nodes.size() == 1 ? " node" : " nodes");
  text += ", east " + std::to_string(e_min) + (e_max > e_min ? ".." + std::to_string(e_max) : "");
  text += ", north " + std::to_string(n_min) + (n_max > n_min ? ".." + std::to_string(n_max) : "");
  text += " (first at east " + std::to_string(nodes[0] % kGridSize) + ", north " +
          std::to_string(nodes[0] / kGridSize) + ")";
  return text;
}

// Fills each no-data node from the nearest node holding data (the first in
// storage order among equally near ones).
void fillFromNearest(std::array<double, kGridNodes>& values, const std::vector<int>& holes) {
  const std::array<double, kGridNodes> before = values;
  for (int hole : holes) {
    const int he = hole % kGridSize;
    const int hn = hole / kGridSize;
    int best = std::numeric_limits<int>::max();
    for (int j = 0; j < kGridNodes; ++j) {
      if (std::isnan(before[j])) continue;
      const int de = j % kGridSize - he;
      const int dn = j / kGridSize - hn;
      if (de * de + dn * dn < best) {
        best = de * de + dn * dn;
        values[hole] = before[j];
      }
    }
  }
}

std::string readContacts(const std::string& path) {
  std::string problem;
  std::optional<std::string> text = readInputFile(path, kContactsInput, &problem);
  if (!text) throw geodata::GeodataError(path + ": " + problem);
  return std::move(*text);
}

std::string gridPosition(double east, double north) {
  std::ostringstream text;
  text.precision(6);
  text << "north " << north << ", east " << east;
  return text.str();
}

bool insideGrid(double east, double north) {
  return east >= 0 && east <= kGridSize - 1 && north >= 0 && north <= kGridSize - 1;
}

// The centre of a box given by two opposite corners and the spacing of the
// smallest window holding it (the box's larger side on the ground over the
// window's 100 spacings).
void windowOfBox(const geodata::SourceRaster& source, Options& o) {
  auto [a1, b1, a2, b2] = *o.bbox;
  if (source.frame == geodata::Frame::geographic) {
    b2 -= 360.0 * std::round((b2 - b1) / 360.0);  // the short way round
  }
  o.centre = std::pair{(a1 + a2) / 2, (b1 + b2) / 2};
  const geodata::Window metres(source, o.centre->first, o.centre->second, 1.0);
  double reach = 0;
  for (const auto& [a, b] : {std::pair{a1, b1}, std::pair{a1, b2}, std::pair{a2, b1}, std::pair{a2, b2}}) {
    const auto [east, north] = metres.toGrid(a, b);
    reach = std::max({reach, std::fabs(east - kGridSize / 2), std::fabs(north - kGridSize / 2)});
  }
  o.spacing = 2 * reach / (kGridSize - 1);
}

// The spacings a seafloor holds: its grid_scale is a positive, finite
// 32-bit float (a normal one); on the earth, besides, the window's 100
// spacings span at most 10,000 km, a quarter of a meridian's way round.
void checkSpacing(double spacing, const geodata::SourceRaster& source) {
  constexpr double kLeast = std::numeric_limits<float>::min();
  constexpr double kMost = std::numeric_limits<float>::max();
  constexpr double kMostOnEarth = 100000;
  const bool on_earth = source.frame != geodata::Frame::plain;
  const double most = on_earth ? kMostOnEarth : kMost;
  if (spacing >= kLeast && spacing <= most) return;
  std::ostringstream text;
  text << std::setprecision(2) << "the spacing must be from " << kLeast << " to " << std::setprecision(6) << most
       << " m, " << (on_earth ? "what a seafloor's grid_scale holds and a window of at most 10000 km on the earth"
                              : "what a seafloor's grid_scale holds")
       << std::setprecision(6) << " (not " << spacing << ")";
  throw geodata::GeodataError(text.str());
}

int import(Options o, std::ostream& out) {
  const std::string seafloor = withoutSub(o.seafloor);
  const std::string scenario = withoutSub(o.scenario);
  if (const std::string fault = nameFault(seafloor); !fault.empty()) {
    throw geodata::GeodataError("the seafloor name \"" + seafloor + "\" " + fault);
  }
  if (!scenario.empty()) {
    if (const std::string fault = nameFault(scenario); !fault.empty()) {
      throw geodata::GeodataError("the scenario name \"" + scenario + "\" " + fault);
    }
    if (scenario.size() > 8) {
      throw geodata::GeodataError("the scenario name \"" + scenario +
                                  "\" is longer than the 8 characters the simulator's prompt takes");
    }
    if (scenario == seafloor) {
      throw geodata::GeodataError("the scenario and the seafloor cannot share the name \"" + scenario + "\"");
    }
  } else if (!o.contacts.empty() || o.start) {
    throw geodata::GeodataError("--contacts and --start need --scenario");
  }
  std::error_code ec;
  if (const std::string why = folderTypeProblem(o.dir); !why.empty()) {
    throw geodata::GeodataError("--dir " + o.dir + ": " + why);
  }
  // No output may be the raster or the contacts table (also through another
  // path or a link), nor a file that is not to be written (the seafloor is
  // written first: a scenario refused only then would leave it replaced),
  // and temporaries of a killed import go before anything is read.
  {
    std::vector<RoleFile> inputs{{"the raster", o.raster}};
    if (!o.contacts.empty()) inputs.push_back({"the contacts table", o.contacts});
    std::vector<RoleFile> outputs{{"the seafloor", fs::path(o.dir) / diskFileName(seafloor + ".sub")}};
    if (!scenario.empty()) outputs.push_back({"the scenario", fs::path(o.dir) / diskFileName(scenario + ".sub")});
    if (const std::string clash = outputClash(inputs, outputs); !clash.empty()) throw geodata::GeodataError(clash);
    for (const RoleFile& out : outputs) {
      if (const std::string why = outputProblem(out.path); !why.empty()) {
        throw geodata::GeodataError("cannot write " + out.path.string() + ": " + why);
      }
    }
    removeStaleTemporariesIn({o.dir});
  }
  // The contacts table is read before the raster, which may take long.
  const std::vector<ContactLine> contact_lines =
      o.contacts.empty() ? std::vector<ContactLine>() : parseContacts(readContacts(o.contacts), o.contacts);

  geodata::GdalSession session;
  const geodata::SourceRaster source = geodata::openSourceRaster(o.raster);
  for (const std::string& note : source.notes) out << "note: " << printableText(note) << "\n";
  if (o.bbox) {
    windowOfBox(source, o);
    if (!(*o.spacing > 0)) throw geodata::GeodataError("the box has no extent");
  }
  checkSpacing(*o.spacing, source);
  const geodata::Window window(source, o.centre->first, o.centre->second, *o.spacing);
  // What the raster's extent and layout tell is refused before any cell is
  // read (a large raster takes long to read).
  std::vector<int> outside;
  const std::array<bool, kGridNodes> beyond = window.outsideNodes();
  for (int i = 0; i < kGridNodes; ++i) {
    if (beyond[i]) outside.push_back(i);
  }
  if (!outside.empty()) {
    throw geodata::GeodataError("the window reaches outside the raster at " + describeNodes(outside));
  }
  if (window.holdsNoCells()) throw geodata::GeodataError("the window holds no data at all");
  const bool own_regions = o.regions.empty() && source.region_band > 0;
  // A read of this size takes some seconds a band, even of a sparse file:
  // said before it starts, wherever the output goes.
  constexpr int64_t kLongRead = int64_t{100'000'000};
  if (window.cellsRead() >= kLongRead) {
    std::ostringstream cells;
    cells << std::setprecision(2) << static_cast<double>(window.cellsRead());
    out << "note: the window covers " << cells.str() << " cells of the raster" << (own_regions ? " in each band" : "")
        << "; reading them takes a while" << std::endl;
  }
  geodata::WindowSample sample = window.sample(own_regions);

  std::vector<int> holes;
  for (int i = 0; i < kGridNodes; ++i) {
    if (std::isnan(sample.values[i])) holes.push_back(i);
  }
  if (!holes.empty()) {
    if (!o.fill_nodata) {
      throw geodata::GeodataError("the window reaches no-data cells of the raster at " + describeNodes(holes) +
                                  "; --fill-nodata fills them from the nearest node with data");
    }
    if (holes.size() == static_cast<size_t>(kGridNodes)) {
      throw geodata::GeodataError("the window holds no data at all");
    }
    fillFromNearest(sample.values, holes);
    out << "filled " << describeNodes(holes) << " from the nearest node with data\n";
  }

  const bool positive_down = o.depths_positive || source.metadata_says_depth;
  SimState s;
  s.grid_scale = static_cast<float>(*o.spacing);
  int clipped = 0;
  int shallowest = std::numeric_limits<int>::max();
  int deepest = std::numeric_limits<int>::min();
  for (int i = 0; i < kGridNodes; ++i) {
    double depth = std::nearbyint(positive_down ? sample.values[i] : -sample.values[i]);
    if (depth > 32767 || depth < -32768) {
      ++clipped;
      depth = std::clamp(depth, -32768.0, 32767.0);
    }
    s.depth_grid[i] = static_cast<int16_t>(depth);
    shallowest = std::min<int>(shallowest, s.depth_grid[i]);
    deepest = std::max<int>(deepest, s.depth_grid[i]);
  }
  out << "window: 101 x 101 nodes " << std::setprecision(9) << s.grid_scale << std::setprecision(6)
      << " m apart";
  if (source.frame != geodata::Frame::plain) {
    out << ", centre latitude " << window.centreLatitude() << ", longitude " << window.centreLongitude()
        << ", local transverse Mercator";
  }
  out << "\nresampling: " << sample.resampling << " (source cells about " << std::round(sample.source_cell)
      << " m)\n";
  out << "depths: " << (positive_down ? "positive down" : "elevations, positive up, turned into depths")
      << "; " << shallowest << " to " << deepest << " m\n";
  if (clipped > 0) {
    out << "warning: " << clipped << (clipped == 1 ? " node" : " nodes")
        << " clipped to the 16-bit range -32768..32767 m\n";
  }

  RegionReport regions;
  if (own_regions) {
    for (int i = 0; i < kGridNodes; ++i) {
      const double v = (*sample.regions)[i];
      regions.masks[i] = static_cast<int16_t>(std::isnan(v) ? 0 : std::clamp(v, -32768.0, 32767.0));
    }
    regions.lines.push_back("regions: the raster's own region masks");
  } else if (o.regions == "bands") {
    regions = depthBands(s.depth_grid);
  } else if (o.regions == "basins") {
    regions = deepBasins(s.depth_grid, o.basin_depth);
  } else {
    regions = singleRegion();
  }
  s.region_grid = regions.masks;
  for (const std::string& line : regions.lines) out << line << "\n";

  std::string scenario_text;
  if (!scenario.empty()) {
    double north = kGridSize / 2;
    double east = kGridSize / 2;
    if (o.start) {
      std::tie(east, north) = window.toGrid(o.start->first, o.start->second);
      if (!insideGrid(east, north)) {
        throw geodata::GeodataError("the start lies outside the window, at " + gridPosition(east, north));
      }
    }
    std::vector<StartingContact> contacts;
    {
      for (const ContactLine& c : contact_lines) {
        const auto [ce, cn] = window.toGrid(c.a, c.b);
        if (!insideGrid(ce, cn)) {
          throw geodata::GeodataError(o.contacts + " line " + std::to_string(c.line) +
                                      ": the contact lies outside the window, at " + gridPosition(ce, cn));
        }
        contacts.push_back({c.signature, static_cast<float>(cn), static_cast<float>(ce),
                            static_cast<float>(c.speed), static_cast<float>(c.depth),
                            static_cast<float>(c.heading_degrees * 3.141592653589793 / 180.0)});
      }
    }
    const SimState start =
        startingScenario(seafloor, static_cast<float>(north), static_cast<float>(east), o.sea, contacts);
    scenario_text = formatScenario(start);
    out << "scenario: start at " << gridPosition(start.east, start.north) << ", "
        << contacts.size() << (contacts.size() == 1 ? " contact" : " contacts") << "\n";
  }

  // Both files are written whole or not at all; a scenario that cannot be
  // written takes back the seafloor written for it.
  const FileStore files(o.dir, {});
  const std::string seafloor_file = seafloor + ".sub";
  const bool seafloor_existed = fs::exists(fs::path(o.dir) / seafloor_file, ec);
  if (const std::string why = files.writeAtomically(seafloor_file, formatSeafloor(s)); !why.empty()) {
    throw geodata::GeodataError("cannot write " + (fs::path(o.dir) / seafloor_file).string() + ": " + why);
  }
  out << "wrote " << (fs::path(o.dir) / seafloor_file).string() << "\n";
  if (!scenario.empty()) {
    const std::string scenario_file = scenario + ".sub";
    if (const std::string why = files.writeAtomically(scenario_file, scenario_text); !why.empty()) {
      if (!seafloor_existed) fs::remove(fs::path(o.dir) / seafloor_file, ec);
      throw geodata::GeodataError("cannot write " + (fs::path(o.dir) / scenario_file).string() + ": " + why);
    }
    out << "wrote " << (fs::path(o.dir) / scenario_file).string() << "\n";
  }
  return 0;
}

}  // namespace

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    out << kUsage << importHelpDetails();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << versionText("bathysim-import");
    return 0;
  }
  return geodata::runProgram(
      "bathysim-import", kUsage, err, [&] { return parseOptions(args); },
      [&](const Options& options) { return import(options, out); });
}

}  // namespace bathysim::importer
