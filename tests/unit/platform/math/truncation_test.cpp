// Doubles cut to whole numbers: the same value on every platform, the
// lowest of the range for NaN and anything beyond it.
#include <gtest/gtest.h>

#include "platform/math/numeric.h"
#include "truncation_cases.h"

namespace bathysim {
namespace {

TEST(Truncation, EdgesOfTheRanges) {
  for (const auto& c : truncation_cases::kCases) {
    // Through a volatile, so that the compiler cannot work it out itself.
    volatile double value = c.value;
    EXPECT_EQ(truncatedInt32(value), c.int32) << c.name;
    EXPECT_EQ(truncatedInt64(value), c.int64) << c.name;
  }
}

}  // namespace
}  // namespace bathysim
