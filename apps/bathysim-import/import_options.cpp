// Reading bathysim-import's command line.
#include "bathysim-import/import_options.h"

#include <cmath>
#include <set>

#include "geodata/gdal_support.h"
#include "geodata/number_text.h"

namespace bathysim::importer {

using geodata::UsageError;

// Turns the arguments into an Options, or throws a UsageError at the first fault. parseOptions
// walks them once, each option taking its value from the argument after it, and then checks what
// can be judged only at the end: what is missing and what excludes what. A --bbox is merely
// stored, leaving centre and spacing empty, because the import needs the opened raster to work
// them out.
const char* const kUsage =
    "usage: bathysim-import RASTER --centre LAT,LON [--spacing METRES] --seafloor NAME\n"
    "       bathysim-import RASTER --bbox LAT1,LON1,LAT2,LON2 --seafloor NAME\n"
    "         [--scenario NAME] [--regions one|bands|basins DEPTH] [--depths-positive]\n"
    "         [--fill-nodata] [--contacts FILE.csv] [--dir DIR]\n"
    "         [--start LAT,LON] [--sea-state N] [--layers DEPTH1,DEPTH2]\n"
    "       bathysim-import --help | --version\n"
    "  The window is 101 x 101 nodes --spacing metres apart (default 500: 50 km across).\n"
    "  --bbox gives two opposite corners; the window is centred on the box and\n"
    "  its spacing made just large enough to hold it.\n"
    "  For a raster in projected coordinates --centre, --bbox, --start and the contacts\n"
    "  take x,y in its own units.\n";


namespace {

// The option's name is passed in only for the message.
std::pair<double, double> parsePair(const std::string& option, const std::string& text) {
  const std::optional<std::pair<double, double>> pair = geodata::parseNumberPair(text);
  if (!pair) throw UsageError(option + " needs two numbers A,B, not \"" + text + "\"");
  return *pair;
}

double parseValue(const std::string& option, const std::string& text) {
  double v = 0;
  if (!geodata::parseNumber(text, v)) throw UsageError(option + " needs a number, not \"" + text + "\"");
  return v;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The insert happens inside the test: it fails for an option already seen, and both spellings
    // of --centre share one entry. Values are not caught by this, since value() has already
    // stepped past them.
    if (a.size() > 1 && a[0] == '-' && !given.insert(a == "--center" ? "--centre" : a).second) {
      throw UsageError(a + " is given twice");
    }
    // Moves i on to the value, while a stays bound to the option itself, so later messages still
    // name the option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("missing value after " + a);
      return args[++i];
    };
    // A file or a name left empty (an unset variable) is not taken for none.
    auto named = [&]() -> const std::string& {
      const std::string& text = value();
      if (text.empty()) throw UsageError(a + " needs a name, not an empty one");
      return text;
    };
    if (a == "--centre" || a == "--center") o.centre = parsePair(a, value());
    else if (a == "--spacing") o.spacing = parseValue(a, value());
    else if (a == "--bbox") {
      const std::string& text = value();
      // Finds the second comma: "1,2,3,4" splits into "1,2" and "3,4". With no comma at all the
      // inner find gives npos, adding 1 wraps it to 0, and the outer search fails as well.
      const size_t middle = text.find(',', text.find(',') + 1);
      if (middle == std::string::npos) throw UsageError("--bbox needs four numbers A1,B1,A2,B2, not \"" + text + "\"");
      const auto [a1, b1] = parsePair(a, text.substr(0, middle));
      const auto [a2, b2] = parsePair(a, text.substr(middle + 1));
      o.bbox = std::array<double, 4>{a1, b1, a2, b2};
    }
    else if (a == "--seafloor") o.seafloor = named();
    else if (a == "--scenario") o.scenario = named();
    else if (a == "--regions") {
      o.regions = value();
      if (o.regions == "basins") {
        // The one option with two values: basins calls value() again for its depth.
        const double d = parseValue("--regions basins", value());
        // NaN differs from its own floor and infinity exceeds the upper limit, so both are refused
        // and the cast to int below is exact.
        if (d != std::floor(d) || d < 0 || d > 32767) {
          throw UsageError("--regions basins needs a depth in whole metres, 0 to 32767 (below the surface)");
        }
        o.basin_depth = static_cast<int>(d);
      } else if (o.regions != "one" && o.regions != "bands") {
        throw UsageError("--regions takes one, bands or basins DEPTH, not \"" + o.regions + "\"");
      }
    } else if (a == "--depths-positive") o.depths_positive = true;
    else if (a == "--fill-nodata") o.fill_nodata = true;
    else if (a == "--contacts") o.contacts = named();
    else if (a == "--dir") o.dir = named();
    else if (a == "--start") o.start = parsePair(a, value());
    else if (a == "--sea-state") {
      const double v = parseValue(a, value());
      // 0 and 12 pass; 3.5 is refused rather than rounded.
      if (v < 0 || v > 12 || v != std::floor(v)) throw UsageError("--sea-state takes a whole number 0 to 12");
      o.sea.sea_state = static_cast<float>(v);
    } else if (a == "--layers") {
      const std::string& text = value();
      const auto [l1, l2] = parsePair(a, text);
      for (const double layer : {l1, l2}) {
        // Stated as a negated range so that NaN, for which each comparison is false, is refused
        // too.
        if (!(layer >= 0 && layer <= 32767)) {
          throw UsageError("--layers needs two depths of 0 to 32767 m (below the surface), not \"" + text + "\"");
        }
      }
      o.sea.layer1_depth = static_cast<float>(l1);
      o.sea.layer2_depth = static_cast<float>(l2);
    } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
      // Must stay after the known options, as it takes anything else that starts with a dash; a
      // lone "-" falls through and becomes the raster's name.
      throw UsageError("unknown option " + a);
    } else if (a.empty()) {
      throw UsageError("the raster's name is empty");
    } else if (o.raster.empty()) {
      o.raster = a;
    } else {
      throw UsageError("more than one raster given (" + o.raster + ", " + a + ")");
    }
  }
  if (o.raster.empty()) throw UsageError("no raster given");
  // The box yields both centre and spacing later, so giving either beside it would set the same
  // value twice.
  if (o.bbox && (o.centre || o.spacing)) throw UsageError("--bbox takes the place of --centre and --spacing");
  if (!o.bbox && !o.centre) throw UsageError("--centre (or --bbox) is required");
  // The default is filled in only here, after the test above, which could not otherwise tell a
  // given spacing from the default one.
  if (!o.bbox && !o.spacing) o.spacing = kDefaultSpacing;
  if (o.seafloor.empty()) throw UsageError("--seafloor is required");
  return o;
}

}  // namespace bathysim::importer
