// Code page 437: the Unicode character of each of its 256 codes.
#pragma once

#include <cstdint>
#include <string>

namespace bathysim {

char32_t cp437ToUnicode(uint8_t code);
// The UTF-8 encoding of that character.
std::string cp437ToUtf8(uint8_t code);

}  // namespace bathysim
