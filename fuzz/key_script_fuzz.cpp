// Fuzz target: any bytes as a key script are either parsed or rejected with
// a message naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys/key_script.h"
#include "state/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)bathysim::parseKeyScript(std::string(reinterpret_cast<const char*>(data), size),
                                   "fuzz.keys");
  } catch (const bathysim::RunFailure&) {
  }
  return 0;
}
