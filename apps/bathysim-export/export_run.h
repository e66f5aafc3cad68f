// bathysim-export as a routine: a seafloor file to a GeoTIFF of two 16-bit
// bands, depth (metres, positive down) and region mask, one pixel per node,
// north up, the node spacing as pixel size. With --centre LAT,LON the grid
// lies on a transverse Mercator projection centred there (WGS 84); without,
// it is a plain grid in metres with its origin at the middle node.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bathysim::exporter {

extern const char* const kUsage;

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bathysim::exporter
