// Code page 437: the Unicode character of each of its 256 codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bathysim {

char32_t cp437ToUnicode(uint8_t code);
// The UTF-8 encoding of that character.
std::string cp437ToUtf8(uint8_t code);
// Text of code page 437 codes (as printed on the screen) in UTF-8.
std::string cp437TextToUtf8(std::string_view text);
// The code of a character, or nothing when code page 437 lacks it (codes
// 1..31 give their graphic symbols back; a blank is 32).
std::optional<uint8_t> unicodeToCp437(char32_t character);
// UTF-8 text in code page 437, each character that it lacks (or each byte
// that is not valid UTF-8) shown as `missing`; nothing at all when
// `missing` is 0 and one is met.
std::optional<std::string> utf8ToCp437(std::string_view text, char missing = '?');

}  // namespace bathysim
