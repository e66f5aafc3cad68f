// Fuzz target: any bytes as a scenario file are either read or rejected
// with a message; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario/scenario_files.h"
#include "state/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bathysim::SimState s;
  try {
    bathysim::parseScenario(std::string(reinterpret_cast<const char*>(data), size), "fuzz.sub", s);
    // A scenario that was read is written back without trouble.
    (void)bathysim::formatScenario(s);
  } catch (const bathysim::RunFailure&) {
  }
  return 0;
}
