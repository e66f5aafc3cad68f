// Picture templates of formatted numbers: '#' digit positions around an
// optional '.', '_' taking the next character literally, and the '%' marks of
// a number too wide for its field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bathysim {

// The most characters printing a number through a template can make beyond
// the template's own (a number too wide for its field).
constexpr size_t kFormattedRoomBeyondPicture = 16;
constexpr size_t formattedRoom(std::string_view picture) { return picture.size() + kFormattedRoomBeyondPicture; }

// Writes the text that printing `value` through the template picture[0,
// picture_length) puts on the screen into `out`, which has room for
// formattedRoom of the template, and returns its length. Nothing is
// allocated. (The template goes in as its address and length: a string_view
// argument is passed through memory under WebAssembly.)
size_t formatPictureInto(const char* picture, size_t picture_length, double value, char* out);

// The same text as a string.
std::string formatPicture(std::string_view picture, double value);

}  // namespace bathysim
