// bathysim-import as a routine: the command line in, the files written, the
// report on `out`, errors on `err`; returns the exit status (0 done, 1 an
// error, nothing written; 2 a bad command line).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bathysim::importer {

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bathysim::importer
