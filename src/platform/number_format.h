// Picture templates of formatted numbers: '#' digit positions around an
// optional '.', '_' taking the next character literally, and the '%' marks of
// a number too wide for its field.
#pragma once

#include <string>
#include <string_view>

namespace bathysim {

// The text that printing `value` through `picture` puts on the screen.
std::string formatPicture(std::string_view picture, double value);

}  // namespace bathysim
