// Whole numbers cut from doubles at the edges of the int ranges, with what
// truncatedInt32 and truncatedInt64 must give for each: shared by the unit
// test (native) and the check the WebAssembly build runs under node
// (numeric_check.cpp).
#pragma once

#include <cstdint>
#include <limits>

namespace bathysim::truncation_cases {

struct Case {
  const char* name;
  double value;
  int32_t int32;
  int64_t int64;
};

constexpr int32_t kLow32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kLow64 = std::numeric_limits<int64_t>::min();

constexpr Case kCases[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN(), kLow32, kLow64},
    {"+inf", std::numeric_limits<double>::infinity(), kLow32, kLow64},
    {"-inf", -std::numeric_limits<double>::infinity(), kLow32, kLow64},
    {"-0", -0.0, 0, 0},
    {"smallest subnormal", 0x1p-1074, 0, 0},
    {"0.9", 0.9, 0, 0},
    {"-0.9", -0.9, 0, 0},
    {"-7.5", -7.5, -7, -7},
    {"2^31 - 1", 2147483647.0, 2147483647, 2147483647},
    {"2^31 - 0.5", 2147483647.5, 2147483647, 2147483647},
    {"2^31", 2147483648.0, kLow32, 2147483648},
    {"-2^31", -2147483648.0, -2147483647 - 1, -2147483648},
    {"-2^31 - 0.5", -2147483648.5, -2147483647 - 1, -2147483648},
    {"-2^31 - 1", -2147483649.0, kLow32, -2147483649},
    {"largest below 2^63", 0x1p63 - 1024.0, kLow32, 9223372036854774784},
    {"2^63", 0x1p63, kLow32, kLow64},
    {"-2^63", -0x1p63, kLow32, -9223372036854775807 - 1},
    {"below -2^63", -0x1p63 - 2048.0, kLow32, kLow64},
    {"1e300", 1e300, kLow32, kLow64},
};

}  // namespace bathysim::truncation_cases
