// Fuzz target: any bytes as a key script are either parsed or rejected with
// a message naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/program_end.h"
#include "terminal/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)bathysim::parseKeyScript(std::string(reinterpret_cast<const char*>(data), size),
                                   "fuzz.keys");
  } catch (const bathysim::RunFailure&) {
  }
  return 0;
}
