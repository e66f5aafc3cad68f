// The cases of the whole-number cuts and of rounding half to even, run by
// the WebAssembly build under node (the test web.numeric): prints each case
// that gives another value than natively and exits with 1 if any does.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/math/numeric.h"
#include "round_half_even_cases.h"
#include "truncation_cases.h"

int main() {
  int wrong = 0;
  for (const auto& c : bathysim::truncation_cases::kCases) {
    volatile double value = c.value;
    const int32_t got32 = bathysim::truncatedInt32(value);
    const int64_t got64 = bathysim::truncatedInt64(value);
    if (got32 != c.int32 || got64 != c.int64) {
      std::printf("%s: %" PRId32 " and %" PRId64 ", not %" PRId32 " and %" PRId64 "\n", c.name, got32, got64,
                  c.int32, c.int64);
      ++wrong;
    }
  }
  for (const auto& c : bathysim::round_half_even_cases::kCases) {
    volatile double value = c.value;
    const double got = bathysim::roundHalfEven(value);
    // Bit for bit: the sign of a zero counts.
    if (std::memcmp(&got, &c.rounded, sizeof got) != 0) {
      std::printf("%s: %.17g, not %.17g\n", c.name, got, c.rounded);
      ++wrong;
    }
  }
  const size_t cases = std::size(bathysim::truncation_cases::kCases) + std::size(bathysim::round_half_even_cases::kCases);
  std::printf("%d of %zu cases wrong\n", wrong, cases);
  return wrong == 0 ? 0 : 1;
}
