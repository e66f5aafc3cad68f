// Terminal device, clock and random numbers: the clock in hundredths of a
// second and the 24-bit generator, single draws and batches.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/terminal.h"

namespace bathysim {

float Terminal::clockReading(double seconds) { return static_cast<float>(std::floor(seconds * 100.0) / 100.0); }

namespace {

// The generator's step taken k times is
// x -> (x * kJumps[k].multiplier + kJumps[k].increment) mod 2^24. The low 24
// bits of a sum of products depend only on the low 24 bits of its terms, so
// the arithmetic is done in 32 bits (WebAssembly's own width) and masked.
constexpr uint32_t kMultiplier = static_cast<uint32_t>(Terminal::kRandomMultiplier);
constexpr uint32_t kIncrement = static_cast<uint32_t>(Terminal::kRandomIncrement);
constexpr uint32_t kModulusMask = (1u << 24) - 1;
constexpr int kJumpGroup = 16;
struct Jump {
  uint32_t multiplier;
  uint32_t increment;
};
constexpr std::array<Jump, kJumpGroup + 1> kJumps = [] {
  std::array<Jump, kJumpGroup + 1> jumps{};
  jumps[0] = {1, 0};
  for (int k = 1; k <= kJumpGroup; ++k) {
    jumps[k].multiplier = (jumps[k - 1].multiplier * kMultiplier) & kModulusMask;
    jumps[k].increment = (jumps[k - 1].increment * kMultiplier + kIncrement) & kModulusMask;
  }
  return jumps;
}();

}  // namespace

void Terminal::random01(float* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const size_t group = std::min<size_t>(kJumpGroup, count - done);
    const uint32_t start = random_state_;
    for (size_t k = 1; k <= group; ++k) {
      const uint32_t state = (start * kJumps[k].multiplier + kJumps[k].increment) & kModulusMask;
      // Below 2^24: the signed conversion is exact, and a single instruction.
      out[done + k - 1] = static_cast<float>(static_cast<double>(static_cast<int32_t>(state)) / 16777216.0);
    }
    random_state_ = (start * kJumps[group].multiplier + kJumps[group].increment) & kModulusMask;
    done += group;
  }
}

void Terminal::seedRandom(double seed) {
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  const uint32_t highest = static_cast<uint32_t>(bits >> 48) & 0xFFFFu;
  const uint32_t next = static_cast<uint32_t>(bits >> 32) & 0xFFFFu;
  random_state_ = (random_state_ & 0xFFu) | ((highest ^ next) << 8);
}

}  // namespace bathysim
