// The longer help of bathysim-import, printed with --help only (a bad
// command line gets the usage lines alone).
#include "bathysim-import/import_help.h"

#include "geodata/starting_scenario.h"

namespace bathysim::importer {

// Builds the help text that follows the usage lines: a fixed part on depths, regions and the
// contacts file, then a line for each entry of kContactKinds. Because the kinds come from that
// table, a kind added there shows up here without an edit, while the fixed part has to be kept in
// step with the option and contacts parsers by hand.
std::string importHelpDetails() {
  std::string text =
      "\n"
      "The raster's values are elevations, positive up (as GEBCO publishes them),\n"
      "unless --depths-positive is given or the file says positive = down; they are\n"
      "rounded to whole metres.\n"
      "\n"
      "Regions:\n"
      "  one           every node in one region (the default): all hear all\n"
      "  bands         shelf (land and water above 200 m), slope (200 to 3000 m),\n"
      "                abyss (3000 to 6000 m) and hadal (below 6000 m); each band\n"
      "                hears itself and its neighbouring bands\n"
      "  basins DEPTH  the water deeper than DEPTH split into connected basins, a\n"
      "                region each (largest first, at most 15); a node at or above\n"
      "                DEPTH belongs to the basins beside it, so a ridge crest hears\n"
      "                both sides\n"
      "\n"
      "A seafloor exported by bathysim-export and imported without --regions keeps\n"
      "its own regions.\n"
      "\n"
      "Contacts file:\n"
      "  columns   latitude, longitude, depth, kind, speed, heading: one contact a\n"
      "            line (x, y for a projected raster; depth in metres, speed in m/s,\n"
      "            heading in degrees from north)\n"
      "  comments  # starts a comment; a first line of column names is skipped\n"
      "\n"
      "For example, a file for --contacts mariana.csv:\n"
      "  latitude, longitude, depth, kind, speed, heading\n"
      "  11.37, 142.19, 10800, lander, 0, 0\n"
      "  11.30, 142.30, 300, cruiser, 9, 270\n"
      "\n"
      "Kinds:\n";
  for (const ContactKind& kind : kContactKinds) {
    std::string word(kind.word);
    // Pads the word to 10 characters so that the meanings line up: "lander" has 6 letters and gets
    // 4 blanks. A word of 10 or more gets a single blank, which also keeps the unsigned
    // subtraction from wrapping round to a huge count.
    text += "  " + word + std::string(word.size() < 10 ? 10 - word.size() : 1, ' ') +
            std::string(kind.meaning) + "\n";
  }
  return text;
}

}  // namespace bathysim::importer
