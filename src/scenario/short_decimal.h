// The value of a decimal number already checked to be one (optional sign,
// digits with an optional point, optional exponent), read at once when it is
// short. Numbers whose digits, without leading zeros, fit in 19 and make at
// most 2^53, scaled by at most 10^22 either way, are read: both parts are
// exact doubles, so the one rounding of their product or quotient is the
// correctly rounded value strtod gives. Anything else is left to strtod.
#pragma once

#include <string_view>

namespace bathysim {

// True with the value in `value`; false (and `value` untouched) when the
// number is not that short.
bool readShortDecimal(std::string_view text, double& value);

}  // namespace bathysim
