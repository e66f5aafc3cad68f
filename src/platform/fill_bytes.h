// Short runs of equal bytes (a level line's pixels, a row of text cells)
// stored by the code itself, eight bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bathysim {

// Sets the `count` bytes from `at` to `value`. Under WebAssembly a memset
// is the memory.fill instruction, which the engine carries out as a call
// out of the module: for a run of a few dozen bytes that call costs more
// than the stores. Long runs still go to memset.
inline void fillBytes(uint8_t* at, size_t count, uint8_t value) {
  if (count >= 128) {
    std::memset(at, value, count);
    return;
  }
  const uint64_t word = uint64_t{0x0101010101010101} * value;
  if (count >= 8) {
    // Whole words, then one more ending at the run's end (it may overlap).
    for (size_t k = 0; k + 8 <= count; k += 8) std::memcpy(at + k, &word, 8);
    std::memcpy(at + count - 8, &word, 8);
    return;
  }
  if (count >= 4) {
    const auto half = static_cast<uint32_t>(word);
    std::memcpy(at, &half, 4);
    std::memcpy(at + count - 4, &half, 4);
    return;
  }
  if (count >= 1) at[0] = value;
  if (count >= 2) at[1] = value;
  if (count >= 3) at[2] = value;
}

}  // namespace bathysim
