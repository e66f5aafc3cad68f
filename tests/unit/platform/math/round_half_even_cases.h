// Values rounded half to even, with what roundHalfEven must give (the sign
// of a zero included): the unit test's cases, kept apart so that a build
// for another target can run the same ones.
#pragma once

namespace bathysim::round_half_even_cases {

struct Case {
  const char* name;
  double value;
  double rounded;
};

inline constexpr Case kCases[] = {
    {"a tie goes to the even neighbour", 2.5, 2.0},
    {"a tie goes to the even neighbour, upwards", 3.5, 4.0},
    {"a negative tie", -2.5, -2.0},
    {"a negative tie, downwards", -3.5, -4.0},
    {"a half rounds to zero", 0.5, 0.0},
    {"a small negative rounds to minus zero", -0.3, -0.0},
    {"minus a half rounds to minus zero", -0.5, -0.0},
    {"minus zero stays minus zero", -0.0, -0.0},
    {"just below a half", 0.49999999999999994, 0.0},
    {"just above a tie", 2.5000000000000004, 3.0},
    {"just below 2^52, a tie", 4503599627370495.5, 4503599627370496.0},
    {"2^52 and above are whole already", 4503599627370497.0, 4503599627370497.0},
    {"far beyond 2^52", -1e300, -1e300},
};

}  // namespace bathysim::round_half_even_cases
