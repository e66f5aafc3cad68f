// Runs of equal bytes: every length up to past the memset threshold, at
// every alignment, sets exactly the run and nothing on either side.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/fill_bytes.h"

namespace bathysim {
namespace {

TEST(FillBytes, SetsExactlyTheRunForEveryLengthAndAlignment) {
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t count = 0; count <= 140; ++count) {
      std::array<uint8_t, 160> bytes;
      bytes.fill(0xA5);
      fillBytes(bytes.data() + 8 + offset, count, 0x3C);
      for (size_t k = 0; k < bytes.size(); ++k) {
        const bool inside = k >= 8 + offset && k < 8 + offset + count;
        ASSERT_EQ(bytes[k], inside ? 0x3C : 0xA5) << "offset " << offset << ", count " << count << ", byte " << k;
      }
    }
  }
}

}  // namespace
}  // namespace bathysim
