// Running a seafloor program with its failures reported the same way: a bad
// command line (UsageError) with the reason and the usage text, status 2;
// any other failure as "error: ...", status 1.
#pragma once

#include <exception>
#include <optional>
#include <ostream>

#include "geodata/gdal_support.h"
#include "platform/printable_text.h"

namespace bathysim::geodata {

// Returns run(parse()), or the status of the failure reported on `err` as
// "PROGRAM: ...".
template <typename Parse, typename Run>
int runProgram(const char* program, const char* usage, std::ostream& err, Parse parse, Run run) {
  std::optional<decltype(parse())> options;
  try {
    options.emplace(parse());
  } catch (const UsageError& e) {
    err << program << ": " << printableText(e.what()) << "\n" << usage;
    return 2;
  }
  try {
    return run(*options);
  } catch (const std::exception& e) {
    err << program << ": error: " << printableText(e.what()) << "\n";
    return 1;
  }
}

}  // namespace bathysim::geodata
