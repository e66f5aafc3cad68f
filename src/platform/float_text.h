// Numbers as the C library's "%.9g" and "%.17g" print them (9 significant
// digits give a 32-bit float back exactly, 17 a 64-bit one), written into a
// caller's buffer without going through printf for the common cases. The
// text is the same byte for byte in every build: the quick path is plain
// IEEE arithmetic and anything it cannot settle goes to snprintf.
#pragma once

#include <cstddef>

namespace bathysim {

// Room for the longest text either function writes ("-1.23456789012345678e-308").
constexpr size_t kFloatTextRoom = 32;

// `value` as "%.9g" prints it, NaN as "nan" and infinities as "inf" and
// "-inf"; returns the length written to `out` (no terminator).
size_t formatFloat9(char* out, float value);
// `value` as "%.17g" prints it (NaN and infinities as above).
size_t formatDouble17(char* out, double value);

}  // namespace bathysim
