// What `bathysim-import --help` (and so its manual page) says beyond the
// usage lines: the regions, the depths, the contacts file and its kinds.
#pragma once

#include <string>

namespace bathysim::importer {

// The help after the usage lines; the kinds from the one table of kinds.
std::string importHelpDetails();

}  // namespace bathysim::importer
