// Fuzz target: any bytes as a seafloor file are either read or rejected
// with a message, and a grid that was read answers depth queries anywhere.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "environment/environment.h"
#include "scenario/scenario_files.h"
#include "state/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bathysim::SimState s;
  try {
    bathysim::parseSeafloor(std::string(reinterpret_cast<const char*>(data), size), "fuzz.sub", s);
  } catch (const bathysim::RunFailure&) {
    return 0;
  }
  const float probes[] = {-1e30f, -0.5f, 1.99f, 2.0f, 50.5f, 98.999f, 99.0f, 1e30f};
  for (float e : probes) {
    for (float n : probes) {
      s.query_east = e;
      s.query_north = n;
      bathysim::seafloorDepthAt(s);
    }
  }
  return 0;
}
