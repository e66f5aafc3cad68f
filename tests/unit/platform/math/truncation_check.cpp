// The truncation cases run by the WebAssembly build under node: prints each
// case that gives another value than natively and exits with 1 if any does.
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "platform/math/numeric.h"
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
  std::printf("%d of %zu cases wrong\n", wrong, std::size(bathysim::truncation_cases::kCases));
  return wrong == 0 ? 0 : 1;
}
